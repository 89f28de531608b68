// The result type: which side a Result holds, what converts into it, and that asking for the
// side it does not hold stops the process instead of reading garbage.
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace common {
namespace {

// Value and error of the same type: only Unexpected may make a failure.
Result<std::string, std::string> lookUp(bool found) {
    if (!found) return Unexpected(std::string("no such entry"));
    return "the entry";  // a literal converts to the value
}

TEST(Result, HoldsExactlyOneSideEvenWhenValueAndErrorShareATypeAndPassesTheFailureOn) {
    const struct {
        bool found;
        bool ok;
        const char* text;
    } cases[] = {{true, true, "the entry"}, {false, false, "no such entry"}};
    for (const auto& c : cases) {
        const Result<std::string, std::string> result = lookUp(c.found);
        EXPECT_EQ(result.ok(), c.ok);
        EXPECT_EQ(static_cast<bool>(result), c.ok);
        EXPECT_EQ(c.ok ? *result : result.error(), c.text);

        // The usual way a failure travels up: its reason unchanged, into a Result of another kind.
        const auto relay = [&]() -> Result<std::size_t, std::string> {
            if (!result.ok()) return Unexpected(result.error());
            return result->size();
        }();
        EXPECT_EQ(relay.ok(), c.ok);
        if (c.ok) EXPECT_EQ(*relay, std::string(c.text).size());
        else EXPECT_EQ(relay.error(), c.text);
    }
}

struct Base {
    virtual ~Base() = default;
    virtual int kind() const { return 0; }
};
struct Derived : Base {
    int kind() const override { return 1; }
};
struct Why {
    int code = 0;
    std::string detail;
};

TEST(Result, CarriesMoveOnlyValuesAndErrorsOut) {
    Result<std::unique_ptr<Base>, Why> made = std::make_unique<Derived>();
    ASSERT_TRUE(made.ok());
    std::unique_ptr<Base> owned = std::move(made).value();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->kind(), 1);

    Result<std::unique_ptr<Base>, Why> refused = Unexpected(Why{7, "refused"});
    ASSERT_FALSE(refused.ok());
    const Why why = std::move(refused).error();
    EXPECT_EQ(why.code, 7);
    EXPECT_EQ(why.detail, "refused");
}

TEST(Result, VoidSucceedsByDefaultAndFailsOnlyWithAReason) {
    const Result<void, Why> done;
    EXPECT_TRUE(done.ok());
    const Result<void, Why> failed = Unexpected(Why{2, "busy"});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().detail, "busy");
}

TEST(ResultDeathTest, AskingForTheSideItDoesNotHoldStopsTheProcess) {
    const Result<int, std::string> failed = Unexpected(std::string("no"));
    EXPECT_DEATH((void)failed.value(), "a value asked of a result");
    const Result<int, std::string> succeeded = 3;
    EXPECT_DEATH((void)succeeded.error(), "an error asked of a result");
    const Result<void, std::string> done;
    EXPECT_DEATH((void)done.error(), "an error asked of a result");
}

}  // namespace
}  // namespace common
