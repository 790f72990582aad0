// Described fields and methods: by name, with their kinds, array elements, class-wide values and
// argument checks.
#include <gtest/gtest.h>

#include "tests/support/Probe.h"

using platform::Value;
using testing_support::Probe;

namespace {

// A fresh world per test keeps the descriptors' writes apart from other tests. Most checks read
// the C++ member behind the descriptor, so a set that reports success but writes elsewhere still
// fails.
TEST(Reflection, FieldsReadAndWriteByNameWithTheirKinds) {
    auto w = testing_support::makeProbeWorld();
    auto* p = w->createObject("p")->addComponent<Probe>();
    const auto& t = p->typeInfo();
    EXPECT_EQ(t.name, "Probe");
    std::string err;

    const auto* count = t.findField("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->kind, platform::FieldKind::Int);
    ASSERT_TRUE(count->set(p, Value(7), err));
    EXPECT_EQ(p->count, 7);
    // This is the first refused write, so err should have been empty up to here and the next check
    // shows that the refusal fills it.
    EXPECT_FALSE(count->set(p, Value("seven"), err));
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(count->set(p, Value(4.0f), err));  // a whole float fits an int
    // 4.5 has a fraction an int can't hold, so the write is refused instead of being cut to 4.
    EXPECT_FALSE(count->set(p, Value(4.5f), err));

    const auto* speed = t.findField("speed");
    EXPECT_TRUE(speed->set(p, Value(3), err));  // an int fits a float
    EXPECT_FLOAT_EQ(p->speed, 3.0f);

    const auto* values = t.findField("values");
    ASSERT_TRUE(values->isArray);
    // Setting an array field takes a whole Value::Array and gives the field its length: two values
    // make size 2, so the valid indexes are 0 and 1. setAt replaces an element and does not grow
    // the array, which is why index 2 fails below.
    ASSERT_TRUE(values->set(p, Value(Value::Array{Value(1), Value(2)}), err));
    EXPECT_EQ(values->size(p), 2u);
    EXPECT_TRUE(values->setAt(p, 1, Value(9), err));
    EXPECT_EQ(p->values[1], 9);
    EXPECT_FALSE(values->setAt(p, 2, Value(9), err));  // past the end
    EXPECT_NE(err.find("past the end"), std::string::npos);

    const auto* other = t.findField("other");
    EXPECT_EQ(other->kind, platform::FieldKind::Object);
    auto* target = w->createObject("t");
    ASSERT_TRUE(other->set(p, Value(platform::Ref<platform::SceneObject>(target)), err));
    EXPECT_EQ(p->other.get(), target);
    EXPECT_EQ(other->get(p).toString(), "t");

    const auto* partner = t.findField("partner");
    EXPECT_EQ(partner->kind, platform::FieldKind::Component);
    EXPECT_FALSE(partner->set(p, Value(platform::Ref<platform::SceneObject>(target)), err));  // no Probe on t
    // A Component field accepts a scene object and looks up the matching component on it, so p's
    // own object yields p itself.
    EXPECT_TRUE(partner->set(p, Value(platform::Ref<platform::SceneObject>(&p->object())), err));
    EXPECT_EQ(p->partner.get(), p);

    const auto* created = t.findField("created");
    ASSERT_TRUE(created->isStatic);
    EXPECT_TRUE(created->internal);
    // A class-wide value needs no instance, hence the null. It is compared with Probe::created,
    // not a fixed number, so the test doesn't depend on how many probes were made before.
    EXPECT_EQ(created->get(nullptr).asInt(), Probe::created);
}

TEST(Reflection, MethodsTakeCheckedArgumentsAndSequencesStartByName) {
    auto w = testing_support::makeProbeWorld();
    auto* p = w->createObject("p")->addComponent<Probe>();
    p->quiet = true;
    const auto& t = p->typeInfo();
    std::string err;
    Value three[] = {Value(3)};
    t.findMethod("Add")->invoke(*p, three, err);
    EXPECT_EQ(p->count, 3);
    // Twice reads the count that Add has just left, so the order matters: 3 gives 6.
    EXPECT_EQ(t.findMethod("Twice")->invoke(*p, {}, err).asInt(), 6);
    EXPECT_TRUE(t.findMethod("Twice")->hasResult);

    Value bad[] = {Value("x")};
    t.findMethod("Add")->invoke(*p, bad, err);
    EXPECT_FALSE(err.empty());
    // Drops the message of the wrong-kind call, so the next check sees what the call without
    // arguments reports.
    err.clear();
    t.findMethod("Add")->invoke(*p, {}, err);
    EXPECT_NE(err.find("expects 1 argument"), std::string::npos);

    const auto* seq = t.findMethod("WaitThenPing");
    EXPECT_TRUE(seq->isSequence);
    Value half[] = {Value(0.5f)};
    // Invoking a sequence method also starts it on the component. The half-second wait keeps it
    // running, and no frame has to pass before it is counted.
    seq->invoke(*p, half, err);
    EXPECT_EQ(p->runningSequences(), 1u);
    EXPECT_EQ(t.findMethod("Nope"), nullptr);
}

TEST(Reflection, EngineTypesAreRegisteredWithTheirHooks) {
    auto reg = testing_support::probeRegistry();
    for (const char* n :
         {"Text", "Image", "Button", "Slider", "Canvas", "UIRect", "StateMachine", "ClipPlayer", "AudioSource"}) {
        const auto* t = reg->find(n);
        // Stops the test at a missing type, since the lines below dereference t; the name is
        // streamed to tell which one failed.
        ASSERT_NE(t, nullptr) << n;
        EXPECT_TRUE(t->engine) << n;
        EXPECT_TRUE(t->factory) << n;
    }
    // hooks is a set of bits, so one is tested at a time. Text, without the frame bit, shows that
    // registering does not simply set it for all types.
    EXPECT_TRUE(reg->find("ClipPlayer")->hooks & platform::kHookFrame);
    EXPECT_FALSE(reg->find("Text")->hooks & platform::kHookFrame);
    EXPECT_TRUE(reg->find("Probe")->hooks & platform::kHookLateFrame);
}

}  // namespace
