# The two commands a newcomer needs: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build/main
ASAN_BUILD ?= build/asan

.PHONY: play test bench deps build build-asan clean

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHUNT_SANITIZE=ON -DHUNT_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)

play: build
	$(BUILD)/hunt play

# The whole suite in a normal build, then again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
