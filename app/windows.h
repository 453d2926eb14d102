#pragma once
// The program's windows, created once at start and kept until it ends. Each
// is reached through its global pointer, which is null before the window is
// created and after it is destroyed.
#include <string>
#include <vector>

class TForm1;
class TTempForm;
class TColorWheelRun;
class TFormPlaner;
class TForm11;
class TFormAbout;
class TForm7;
class TFormfitheader;

extern TForm1* Form1;
extern TTempForm* TempForm;
extern TColorWheelRun* ColorWheelRun;
extern TFormPlaner* FormPlaner;
extern TForm11* Form11;
extern TFormAbout* FormAbout;
extern TForm7* Form7;
extern TFormfitheader* Formfitheader;

namespace vesto {

// Creates the windows in the program's order: Form1, TempForm, ColorWheelRun,
// FormPlaner, Form11, FormAbout, Form7, Formfitheader. Form1 runs its start-up
// while no other window exists yet. Only Form1 keeps the program running
// when it closes.
void createWindows();
// The objectNames of the windows in the order they were created.
const std::vector<std::string>& windowCreationOrder();
// Destroys them in reverse order and clears the pointers.
void destroyWindows();

}  // namespace vesto
