// armpanel-art: makes the button pictures and the two screen backgrounds that ship in assets/.
#pragma once
#include <cstdint>
#include <vector>

namespace armpanel {

constexpr int kArtPictureSide = 15;  // pictures sit centred on the 19 x 19 face of a 21 x 21 button
constexpr int kArtPictures = 11;     // two arrows and nine playback and line-move symbols
constexpr int kArtIconSide = 48;     // the desktop icon, pixels

// One button picture: its file name and its rows, top row first, one letter per pixel.
struct ArtPicture {
    const char* file;
    const char* rows[kArtPictureSide];
};

extern const ArtPicture kArtPictureTable[kArtPictures];

// BMP palette index of a picture letter, or -1 for a letter that has none.
int art_picture_index(char letter);
// The 4-bit BMP file of a picture, bytes as written.
std::vector<std::uint8_t> art_bmp_bytes(const ArtPicture& picture);

// Both backgrounds are drawn into the frame with the program's own widgets.
void draw_control_background();
void draw_edit_background();

// Writes the frame as a 640 x 480 GIF whose colour map is the sixteen display colours.
bool write_frame_gif(const char* path);
bool write_file(const char* path, const std::vector<std::uint8_t>& bytes);
// The desktop icon as a PNG file.
bool write_icon(const char* path);

}  // namespace armpanel
