// Empty bodies of widgets not written yet; each is removed from here when it lands.
#include "obj3/obj3.h"

namespace armpanel {

// Gives the toolkit's methods bodies that ignore their arguments and return at once. A Set here
// stores nothing, a Show draws nothing, and the fields of the object keep whatever they held
// before the call. The cursor tables are filled with zeros, and the functions with a result return
// a fixed 0 or -1. No body calls another or shares state with it, so the order of calls makes no
// difference.
void Palette::Set(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
// The extern declarations in obj3.h give these const tables external linkage; without that include
// each would be private to this source file.
const unsigned short cur[kCursorShapes][32] = {};
const int cx[kCursorShapes] = {};
const int cy[kCursorShapes] = {};
void Mouse::Mint(int) {}
int Mouse::Attiva() { return 0; }
void Mouse::AC() {}
void Mouse::DC() {}
void Mouse::SM() {}
void Mouse::PC(int, int) {}
void Mouse::CM(int) {}
void Finestra::Set(int, int, int, int, int, int, int, int, int, int, int) {}
void Finestra::SetShow(int, int, int, int, int, int, int, int, int, int, int) {}
void Finestra::SetColor(int, int, int, int) {}
void Finestra::Show() {}
void Text::Set(int, int, const char*, int, int, int, int, int, int, int, int) {}
void Text::SetShow(int, int, const char*, int, int, int, int, int, int, int, int) {}
void Text::SetColor(int, int, int, int) {}
void Text::Show(int, int) {}
void outtextxyo(int, int, const char*, int, int, int, int) {}
void PulText::Set(int, int, int, int, int, int, int, const char*, int, int, int, int, int, Palette) {}
void PulText::SetShow(int, int, int, int, int, int, int, const char*, int, int, int, int, int, Palette) {}
void PulText::Show() {}
void PulText::Aggiorna(int) {}
void PulText::Get(int, int) {}
void Image::Carica(const char*) {}
void Image::Show(int, int, int, Palette) {}
// The Image argument is a copy whose n points at the caller's pixel bytes; Image has no
// destructor, so nothing is freed when the copy goes.
void PulGraf::Set(int, int, int, int, int, int, int, int, int, int, Palette, Palette, Image) {}
void PulGraf::SetShow(int, int, int, int, int, int, int, int, int, int, Palette, Palette, Image) {}
void PulGraf::Aggiorna(int) {}
void PulGraf::Show() {}
// -1 means no button: Menu::Attiva takes 0 and up as an index, so 0 would count as a press on the
// first title.
int SceltaT(int, PulText*, int) { return -1; }
int SceltaG(int, PulGraf*, int) { return -1; }
void Display::Set(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
void Display::SetShow(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
void Display::Aggiorna(int) {}
void Display::Show() {}
void Display::Cancella() {}
void Display::SetColor(int) {}
void Led::Set(int, int, int, int, int) {}
void Led::SetShow(int, int, int, int, int) {}
void Led::Show() {}
void Led::Accendi() {}
void Led::Spegni() {}
void InitColori() {}
void Window::Apri(int, int, int, int, const char*) {}
void Window::Clear(const char*) {}
void Window::Chiudi() {}
void barra(int, int, int, int, int, int, int, int) {}

}  // namespace armpanel
