#include "Chat/CompactChatMessage.h"

#include <gtest/gtest.h>

using namespace zorvik;

TEST(ChatReplyTiming, DurationAndVisibleCharacters)
{
    struct Case {
        qsizetype characters;
        double duration;
        double elapsed;
        qsizetype visible;
    };
    const Case cases[] = {
        { 10, 0.45, 0.2, 5 },      // 10 × 0.2 / 0.45 = 4.44, rounded up
        { 10, 0.45, 0.45, 10 },
        { 40, 0.45, 0.0, 0 },      // below the floor of 0.45 s; nothing before the first tick
        { 405, 4.5, 4.5, 405 },
        { 900, 4.5, 1.0, 200 },    // capped at 4.5 s
        { 900, 4.5, -3.0, 0 },     // a start in the future shows nothing
        { 900, 4.5, 60.0, 900 },   // long past the end shows everything, no more
        { 0, 0.45, 1.0, 0 },
    };
    for (const Case& c : cases) {
        const ChatReplyTiming timing { c.characters };
        EXPECT_DOUBLE_EQ(timing.duration(), c.duration) << c.characters;
        EXPECT_DOUBLE_EQ(timing.end(), c.duration + 0.2) << c.characters;
        EXPECT_EQ(timing.visibleCharacters(c.elapsed), c.visible) << c.characters << " at " << c.elapsed;
    }
}

TEST(ChatReplyTiming, CountsUserPerceivedCharacters)
{
    // A family emoji and a flag are one character each, however many code units they take.
    EXPECT_EQ(ChatReplyTiming::of(QString::fromUtf8("a👨‍👩‍👧🇨🇳b")).characterCount, 4);
    EXPECT_EQ(ChatReplyTiming::of(QString::fromUtf8("你好")).characterCount, 2);
}
