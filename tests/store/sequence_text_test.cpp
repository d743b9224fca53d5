// The sequence text parser on its own: the same result however the file arrives, lines of any
// length kept as one value, and reading stopped once the poses a sequence can use are in.
#include <string>
#include <vector>

#include "tests/store/store_fixture.h"
#include "store/sequence_text.h"

namespace armpanel {
namespace {

const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(10, 20, 30, 140, 150, 60, 200);

SequenceText parse_in_pieces(const std::string& text, std::size_t piece) {
    SequenceText t;
    SequenceParser p(t);
    for (std::size_t i = 0; i < text.size() && !p.done(); i += piece)
        p.feed(text.data() + i, std::min(piece, text.size() - i));
    p.finish();
    return t;
}

TEST(SequenceText, ReadsTheSameInAnyPieces) {
    const std::string texts[] = {
        file_of({kA, kB}),
        file_of({kB, kA}, "\n"),
        " 2 \r\n 300 \r\n-1\r\n+7x\r\n   \r\n\r\n 0 \r\n 12345678901234567890 \r\n 5",  // a count of 2, one pose
        "",
        " 0 ",
    };
    for (const std::string& text : texts) {
        const SequenceText whole = parse_in_pieces(text, text.size() + 1);
        for (std::size_t piece : {1u, 2u, 3u, 7u}) {
            const SequenceText t = parse_in_pieces(text, piece);
            EXPECT_EQ(t.has_count, whole.has_count) << text << " in pieces of " << piece;
            EXPECT_EQ(t.count, whole.count) << text;
            ASSERT_EQ(t.whole, whole.whole) << text;
            for (int i = 0; i < t.whole; ++i) EXPECT_EQ(t.poses[i], whole.poses[i]) << text << ", pose " << i;
        }
    }
    const SequenceText hand = parse_in_pieces(texts[2], 1);
    EXPECT_EQ(hand.count, 2);
    EXPECT_EQ(hand.whole, 1);
    EXPECT_TRUE(hand.cut_short());
    EXPECT_EQ(hand.poses[0], Pose(44, 255, 7, 0, 0, 210, 5));  // the long number keeps its low byte
}

TEST(SequenceText, KeepsOneValueOfALineOfAnyLength) {
    // a gigabyte-long line fed chunk by chunk costs the parser nothing but time
    SequenceText t;
    SequenceParser p(t);
    const std::string start = " 1 \r\n 12";
    p.feed(start.data(), start.size());
    const std::string junk(kReadChunkBytes, 'x');
    for (int i = 0; i < 1 << 14; ++i) p.feed(junk.data(), junk.size());
    const std::string rest = "\r\n" + file_of({kA}).substr(10);
    p.feed(rest.data(), rest.size());
    EXPECT_TRUE(p.done());
    ASSERT_EQ(t.whole, 1);
    EXPECT_EQ(t.poses[0], Pose(12, 1, 2, 3, 4, 255, 9));
}

TEST(SequenceText, StopsOncePastWhatASequenceHolds) {
    std::string text = " 30000 \r\n";
    for (int i = 0; i < kReadPoses + 10; ++i) text += file_of({kB}).substr(5);
    const SequenceText t = parse_in_pieces(text, 64);
    EXPECT_EQ(t.count, 30000);
    EXPECT_EQ(t.whole, kReadPoses);
    EXPECT_FALSE(t.cut_short());
    EXPECT_EQ(t.poses[kReadPoses - 1], kB);
}

TEST(SequenceText, WritesWhatItReads) {
    const pos poses[] = {kA, kB, kA};
    const std::string text = sequence_file_text(poses, 3);
    EXPECT_EQ(text, file_of({kA, kB, kA}));
    const SequenceText t = parse_in_pieces(text, 5);
    ASSERT_EQ(t.whole, 3);
    EXPECT_FALSE(t.cut_short());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.poses[i], poses[i]);
}

}  // namespace
}  // namespace armpanel
