/*
 * Checks Base64 in both directions: encoding plainly or in lines of 64 characters, and decoding
 * strictly or with unknown characters skipped. The encoded forms of one input are fed back to the
 * decoder, so both directions must agree on padding and line breaks.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Data.h"

namespace {

using foundation::Data;

TEST(DataTest, Base64PlainAndIn64CharacterLines) {
    EXPECT_EQ(Data::fromString("Man").base64EncodedString(), "TWFu");
    EXPECT_EQ(Data::fromString("Ma").base64EncodedString(), "TWE=");
    EXPECT_EQ(Data::fromString("M").base64EncodedString(), "TQ==");
    EXPECT_EQ(Data().base64EncodedString(Data::Base64Encoding::lines64), "");

    std::string bytes;
    // The cast wraps values above 255, so the input holds a zero byte and bytes beyond ASCII. Its
    // 100 bytes make 34 groups of four characters, 136 in all: lines of 64, 64 and 8.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 7);
    Data data = Data::fromString(bytes);
    std::string plain = data.base64EncodedString();
    std::string lines = data.base64EncodedString(Data::Base64Encoding::lines64);
    ASSERT_EQ(plain.size(), 136u);
    EXPECT_EQ(lines, plain.substr(0, 64) + "\r\n" + plain.substr(64, 64) + "\r\n" + plain.substr(128));

    // Exactly 48 bytes fill one line: no separator after it.
    EXPECT_EQ(Data::fromString(std::string(48, 'x')).base64EncodedString(Data::Base64Encoding::lines64).size(), 64u);

    EXPECT_EQ(Data::fromBase64(lines), std::nullopt);  // strict: line breaks are not Base64
    EXPECT_EQ(Data::fromBase64(lines, Data::Base64Decoding::ignoreUnknownCharacters), data);
    EXPECT_EQ(Data::fromBase64(plain), data);
}

TEST(DataTest, MalformedBase64FailsCleanly) {
    const char* malformed[] = {"TWF", "TW=u", "T===", "TQ==TQ==", "TQ==x", "=TWF", "TWFu!"};
    for (const char* text : malformed) {
        EXPECT_EQ(Data::fromBase64(text), std::nullopt) << text;
        // Skipping "!" leaves the valid "TWFu". The others stay malformed, since their faults lie
        // in length, padding or extra Base64 characters.
        if (std::string(text) != "TWFu!") {
            EXPECT_EQ(Data::fromBase64(text, Data::Base64Decoding::ignoreUnknownCharacters), std::nullopt) << text;
        }
    }
    EXPECT_EQ(Data::fromBase64(""), Data());
    EXPECT_EQ(Data::fromBase64("TWFu!", Data::Base64Decoding::ignoreUnknownCharacters), Data::fromString("Man"));
}

}  // namespace
