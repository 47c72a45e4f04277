/*
 * Checks reference counting, the owning pointer and the registry that finds classes by name. A
 * small class counts how often its objects are freed, and a test that reads the counter resets it
 * first. The registry is shared by the whole process, so classes registered inside a test stay
 * registered after it.
 */
#include "Foundation/Array.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZFoundation;

namespace {

// Atomic because in the racing test either thread may be the one that frees the object.
std::atomic<int> g_freed{0};

class Counted : public Object {
    ZF_CLASS(Counted)
public:
protected:
    void free() override
    {
        g_freed.fetch_add(1);
        Object::free();
    }
};
ZF_DEFINE_ROOT_CLASS(Counted)

class AbstractThing : public Object {
    ZF_CLASS(AbstractThing)
};
ZF_DEFINE_ABSTRACT_ROOT_CLASS(AbstractThing)

class ConcreteThing : public AbstractThing {
    ZF_CLASS(ConcreteThing)
};
ZF_DEFINE_CLASS(ConcreteThing, AbstractThing)

} // namespace

TEST(Object, CountsAndFreesOnce)
{
    g_freed = 0;
    auto* o = new Counted();
    EXPECT_EQ(o->retainCount(), 1);
    o->retain();
    o->release();
    EXPECT_EQ(g_freed.load(), 0);
    o->release();
    EXPECT_EQ(g_freed.load(), 1);
}

TEST(Object, RacingReleasesFreeExactlyOnce)
{
    g_freed = 0;
    constexpr int kRounds = 2000;
    for (int i = 0; i < kRounds; ++i) {
        auto* o = new Counted();
        // Two references, one for each thread, so whichever releases last must free the object. A
        // lost decrement would leave the total below kRounds and a double free would push it
        // above.
        o->retain();
        std::thread a([o] { o->release(); });
        std::thread b([o] { o->release(); });
        a.join();
        b.join();
    }
    EXPECT_EQ(g_freed.load(), kRounds);
}

TEST(Object, DefaultHashIsAddressAndEqualityIsIdentity)
{
    auto a = adopt(new Counted());
    auto b = adopt(new Counted());
    EXPECT_EQ(a->hash(), reinterpret_cast<uintptr_t>(a.get()));
    EXPECT_TRUE(a->isEqual(a.get()));
    EXPECT_FALSE(a->isEqual(b.get()));
}

TEST(ObjPtr, AssigningTheHeldPointerKeepsItAlive)
{
    g_freed = 0;
    ObjPtr<Counted> p = adopt(new Counted());
    Counted* raw = p.get();
    // Releasing the old pointer before retaining the new one would take the count from 1 to 0 and
    // free the object being assigned.
    p = raw;
    EXPECT_EQ(g_freed.load(), 0);
    EXPECT_EQ(raw->retainCount(), 1);
    p.reset();
    EXPECT_EQ(g_freed.load(), 1);
}

TEST(ClassRegistry, LookupByEqualTextAndHierarchy)
{
    std::string name = "String"; // a different pointer to equal text
    EXPECT_EQ(classNamed(name.c_str()), &String::ownClass());
    EXPECT_EQ(classNamed("NoSuchClass"), nullptr);
    EXPECT_EQ(classNamed("ConcreteThing")->superclass(), &AbstractThing::ownClass());
    EXPECT_EQ(AbstractThing::ownClass().newInstance(), nullptr);

    Object* made = classNamed("ConcreteThing")->newInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "ConcreteThing");
    EXPECT_EQ(made->retainCount(), 1);
    // newInstance returns an object with a count of 1 that belongs to the caller.
    made->release();
}

TEST(ClassRegistry, LaterRegistrationReplacesAndLongNamesAreCut)
{
    // Static because the registry keeps pointing at it after the test ends. From here on the name
    // "Counted" leads to this object.
    static ConcreteClass<Counted> replacement("Counted", nullptr);
    EXPECT_EQ(classNamed("Counted"), &replacement);

    static const std::string longName(300, 'x');
    static ConcreteClass<Counted> longClass(longName.c_str(), nullptr);
    // Of the 300 characters 254 are kept. The lookup below passes all 300 and must still find the
    // class, so a long name has to match by its shortened form.
    EXPECT_EQ(std::strlen(longClass.name()), 254u);
    EXPECT_EQ(classNamed(longName.c_str()), &longClass);
}

TEST(ClassRegistry, DumpPrintsSuperclassChains)
{
    testing::internal::CaptureStdout();
    dumpRegisteredClasses();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Registered classes:\n", 0), 0u);
    EXPECT_NE(out.find("- [ConcreteThing] -> [AbstractThing]\n"), std::string::npos);
}
