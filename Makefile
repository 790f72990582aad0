# The two commands a newcomer needs: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build/main
ASAN_BUILD ?= build/asan

.PHONY: play test style bench fuzz deps build build-asan build-game clean art package

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHUNT_SANITIZE=ON -DHUNT_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# Only the program: the tests and benchmarks are `make test`'s and `make bench`'s to build.
build-game: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target hunt

play: build-game
	$(BUILD)/hunt play

# A Debian package of the program and its content (CPack), in $(BUILD)/.
package: build-game
	cd $(BUILD) && cpack -G DEB

# The whole suite in a normal build, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the style checks.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)
	scripts/style.sh --build $(BUILD) --jobs $(JOBS)

# The tree formatted as .clang-format says, and clang-tidy clean on the sources changed since the
# last commit's first parent (scripts/style.sh --apply formats everything).
style: build
	scripts/style.sh --build $(BUILD) --jobs $(JOBS)

# The renderer's benchmark needs a window: without a display it runs under xvfb-run.
bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; \
	  if [ "$$(basename $$b)" = bench_render ]; then \
	    if [ -n "$$DISPLAY" ]; then $$b; else xvfb-run -a -s "-screen 0 1280x720x24" $$b; fi; \
	  else $$b --benchmark_min_time=0.2; fi; done

# libFuzzer targets of fuzz/ (clang, ASan and UBSan), each run for FUZZ_SECONDS from a corpus seeded
# with the real content, the scenario scripts and progress files the game wrote. Inputs that crash
# land in $(FUZZ_BUILD)/artifacts/; the corpora grow in $(FUZZ_BUILD)/work/.
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?= content settings driver store

fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++ with libFuzzer (apt-get install clang)"; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DHUNT_SANITIZE=ON -DHUNT_FUZZ=ON -DHUNT_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target hunt $(addprefix fuzz_,$(FUZZ_TARGETS))
	python3 fuzz/seeds.py $(FUZZ_BUILD)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  case $$t in driver) dict=fuzz/script.dict;; store) dict=;; *) dict=fuzz/json.dict;; esac; \
	  mkdir -p $(FUZZ_BUILD)/work/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 -print_final_stats=1 \
	    $${dict:+-dict=$$dict} -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	    $(FUZZ_BUILD)/work/$$t $(FUZZ_BUILD)/corpus/$$t || exit 1; \
	done

# The models of content/models/, made by the Blender scripts of tools/art/ (Blender 3.4 and
# python3-numpy). Their output is committed: play and test never need Blender. MODEL=deer builds one.
ART_JOBS ?= 4
art:
	@command -v blender >/dev/null || { echo "make art needs Blender: apt-get install blender python3-numpy"; exit 1; }
	python3 tools/art/build.py --jobs $(ART_JOBS) $(MODEL)

clean:
	rm -rf build
