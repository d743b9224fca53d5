// The eleven button pictures, drawn letter by letter, and their 4-bit BMP files.
#include "tools/art.h"

namespace armpanel {

namespace {

constexpr int kBmpFileHeader = 14;
constexpr int kBmpInfoHeader = 40;
constexpr int kBmpColours = 16;
// Where the pixels start: 14 + 40 + 4 * 16, as each palette entry takes four bytes in the file.
// The file size and the pixel offset in the header both build on it.
constexpr int kBmpPixelOffset = kBmpFileHeader + kBmpInfoHeader + 4 * kBmpColours;  // 118

// The standard 16-colour BMP palette as red, green, blue, in its usual order.
constexpr std::uint8_t kBmpPalette[kBmpColours][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// BMP numbers are stored low byte first whatever the machine's own order, so 0x1234 goes out as 34
// 12. Bits above the lowest sixteen are dropped.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// Low half first, and each half low byte first: 238 becomes EE 00 00 00.
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

// Letters: '.' the button face (light grey), '#' black outline, 'B' dark blue, 'g' green, 'r' red.
int art_picture_index(char letter) {
    // The numbers are positions in kBmpPalette, so a change of order there must be matched here:
    // 'r' gives 9, the entry {255, 0, 0}. The -1 must not reach art_bmp_bytes;
    // picture_is_well_formed stops it before the file is built.
    switch (letter) {
    case '.': return 7;
    case '#': return 0;
    case 'B': return 4;
    case 'g': return 10;
    case 'r': return 9;
    default: return -1;
    }
}

// Every picture needs fifteen rows of fifteen known letters, which the tool checks just before it
// writes that picture. Adding one means raising kArtPictures too, since that constant fixes the
// size of the array.
const ArtPicture kArtPictureTable[kArtPictures] = {
    // left arrow: jog down
    {"frecsin.bmp",
     {"...............",
      "..........#....",
      ".........##....",
      "........#B#....",
      ".......#BB#....",
      "......#BBB#....",
      ".....#BBBB#....",
      "....#BBBBB#....",
      ".....#BBBB#....",
      "......#BBB#....",
      ".......#BB#....",
      "........#B#....",
      ".........##....",
      "..........#....",
      "..............."}},
    // right arrow: jog up
    {"frecdes.bmp",
     {"...............",
      "....#..........",
      "....##.........",
      "....#B#........",
      "....#BB#.......",
      "....#BBB#......",
      "....#BBBB#.....",
      "....#BBBBB#....",
      "....#BBBB#.....",
      "....#BBB#......",
      "....#BB#.......",
      "....#B#........",
      "....##.........",
      "....#..........",
      "..............."}},
    // play once
    {"r1.bmp",
     {"...............",
      "....#..........",
      "....##.........",
      "....#g#........",
      "....#gg##......",
      "....#gggg#.....",
      "....#ggggg#....",
      "....#gggggg#...",
      "....#ggggg#....",
      "....#gggg#.....",
      "....#gg##......",
      "....#g#........",
      "....##.........",
      "....#..........",
      "..............."}},
    // play in a loop
    {"r2.bmp",
     {"...............",
      ".......##......",
      ".......#g#.....",
      ".....##ggg#....",
      "....#gggggg#...",
      "...#gg#ggg#....",
      "..#gg#.#g#.....",
      "..#g#..##......",
      "..#g#.....###..",
      "..#g#.....#g#..",
      "..#gg#...#gg#..",
      "...#gg###gg#...",
      "....#ggggg#....",
      ".....#####.....",
      "..............."}},
    // stop
    {"r3.bmp",
     {"...............",
      "...............",
      "...............",
      "...#########...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#rrrrrrr#...",
      "...#########...",
      "...............",
      "...............",
      "..............."}},
    // first line
    {"r4.bmp",
     {"...............",
      "...............",
      ".#############.",
      ".#BBBBBBBBBBB#.",
      ".#############.",
      "...............",
      ".......#.......",
      "......#B#......",
      ".....#BBB#.....",
      "....#BBBBB#....",
      "...#BBBBBBB#...",
      "..#BBBBBBBBB#..",
      ".#############.",
      "...............",
      "..............."}},
    // back eight lines
    {"r5.bmp",
     {"...............",
      ".......#.......",
      "......#B#......",
      ".....#BBB#.....",
      "....#BBBBB#....",
      "...#BBBBBBB#...",
      "..###########..",
      "...............",
      ".......#.......",
      "......#B#......",
      ".....#BBB#.....",
      "....#BBBBB#....",
      "...#BBBBBBB#...",
      "..###########..",
      "..............."}},
    // previous line
    {"r6.bmp",
     {"...............",
      "...............",
      "...............",
      "...............",
      ".......#.......",
      "......#B#......",
      ".....#BBB#.....",
      "....#BBBBB#....",
      "...#BBBBBBB#...",
      "..#BBBBBBBBB#..",
      ".#############.",
      "...............",
      "...............",
      "...............",
      "..............."}},
    // last line
    {"r7.bmp",
     {"...............",
      "...............",
      ".#############.",
      "..#BBBBBBBBB#..",
      "...#BBBBBBB#...",
      "....#BBBBB#....",
      ".....#BBB#.....",
      "......#B#......",
      ".......#.......",
      "...............",
      ".#############.",
      ".#BBBBBBBBBBB#.",
      ".#############.",
      "...............",
      "..............."}},
    // forward eight lines
    {"r8.bmp",
     {"...............",
      "..###########..",
      "...#BBBBBBB#...",
      "....#BBBBB#....",
      ".....#BBB#.....",
      "......#B#......",
      ".......#.......",
      "...............",
      "..###########..",
      "...#BBBBBBB#...",
      "....#BBBBB#....",
      ".....#BBB#.....",
      "......#B#......",
      ".......#.......",
      "..............."}},
    // next line
    {"r9.bmp",
     {"...............",
      "...............",
      "...............",
      "...............",
      ".#############.",
      "..#BBBBBBBBB#..",
      "...#BBBBBBB#...",
      "....#BBBBB#....",
      ".....#BBB#.....",
      "......#B#......",
      ".......#.......",
      "...............",
      "...............",
      "...............",
      "..............."}},
};

// Builds the file strictly in order: file header, info header, palette, pixels. Nothing marks the
// fields but their position, so each put must keep its place and its width. The picture must
// already have passed picture_is_well_formed.
std::vector<std::uint8_t> art_bmp_bytes(const ArtPicture& picture) {
    constexpr int side = kArtPictureSide;
    // Fifteen pixels of 4 bits make 60 bits; (60 + 31) / 32 is 2 words, so a row takes 8 bytes and
    // the whole picture 120.
    constexpr int row_bytes = (side * 4 + 31) / 32 * 4;  // rows padded to whole 32-bit words
    constexpr int pixel_bytes = row_bytes * side;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // Size of the whole file: 118 + 120 = 238 bytes.
    put32(out, kBmpPixelOffset + pixel_bytes);
    // Two reserved 16-bit fields, written as one zero.
    put32(out, 0);
    put32(out, kBmpPixelOffset);
    put32(out, kBmpInfoHeader);
    put32(out, side);
    put32(out, side);  // positive height: bottom row first
    // One colour plane, then 4 bits a pixel; both fields are 16 bits wide, unlike their
    // neighbours.
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);     // no compression
    put32(out, pixel_bytes);
    // The unit is pixels per metre: 72 / 0.0254 is about 2835, given once across and once down.
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, kBmpColours);
    put32(out, 0);
    // A palette entry is stored as blue, green, red and a zero byte, while kBmpPalette holds red
    // first; {128, 0, 0} goes out as 00 00 80 00.
    for (const auto& c : kBmpPalette) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    // rows[0] is the top of the picture, so counting down gives the bottom row first, as the
    // positive height requires.
    for (int y = side - 1; y >= 0; y--) {
        // Starting from zeros lets each pixel be ORed in, and leaves the unused low half of the
        // eighth byte at 0.
        std::vector<std::uint8_t> row(row_bytes, 0);
        for (int x = 0; x < side; x++) {
            const int v = art_picture_index(picture.rows[y][x]);
            // The left pixel of a pair takes the high half of the byte: '.' then '#' gives 7 << 4
            // | 0, or 0x70.
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace armpanel
