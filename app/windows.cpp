#include "app/windows.h"

#include <QRadioButton>
#include <array>

#include "app/form1.h"
#include "app/form11.h"
#include "app/form_about.h"
#include "automation/color_wheel_run.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/form_fit_header.h"

TForm1* Form1 = nullptr;
TTempForm* TempForm = nullptr;
TColorWheelRun* ColorWheelRun = nullptr;
TFormPlaner* FormPlaner = nullptr;
TForm11* Form11 = nullptr;
TFormAbout* FormAbout = nullptr;
TForm7* Form7 = nullptr;
TFormfitheader* Formfitheader = nullptr;

namespace vesto {
namespace {

std::vector<std::string>& creationOrder() {
    static std::vector<std::string> order;
    return order;
}

template <class W>
void create(W*& pointer, const char* name, bool secondary) {
    pointer = new W;
    if (pointer->objectName().isEmpty()) pointer->setObjectName(name);
    // Closing a secondary window never ends the program; closing Form1 does.
    if (secondary) pointer->setAttribute(Qt::WA_QuitOnClose, false);
    creationOrder().emplace_back(name);
}

template <class W>
void destroy(W*& pointer) {
    delete pointer;
    pointer = nullptr;
}

}  // namespace

void createWindows() {
    creationOrder().clear();
    create(Form1, "Form1", false);
    create(TempForm, "TempForm", true);
    create(ColorWheelRun, "ColorWheelRun", true);
    create(FormPlaner, "FormPlaner", true);
    // The planner's check keeps a line only when the Capture panel offers its
    // binning: the bin radio button's own enabled state, whatever its panel's.
    FormPlaner->offeredBins = [] {
        const std::array<QRadioButton*, 4> bins = {Form1->RadioButtonBin11, Form1->RadioButtonBin22,
                                                   Form1->RadioButtonBin33,
                                                   Form1->RadioButtonBin44};
        OfferedBins offered{};
        for (std::size_t i = 0; i < bins.size(); ++i)
            offered[i] = !bins[i]->testAttribute(Qt::WA_ForceDisabled);
        return offered;
    };
    create(Form11, "Form11", true);
    create(FormAbout, "FormAbout", true);
    create(Form7, "Form7", true);
    // Unticking "Enable Trig-IN" switches the camera's trigger input off at once.
    QObject::connect(Form7, &TForm7::triggerSwitchedOff, Form1, [] { Form1->TrigEnable(false); });
    create(Formfitheader, "Formfitheader", true);
}

const std::vector<std::string>& windowCreationOrder() {
    return creationOrder();
}

void destroyWindows() {
    destroy(Formfitheader);
    destroy(Form7);
    destroy(FormAbout);
    destroy(Form11);
    destroy(FormPlaner);
    destroy(ColorWheelRun);
    destroy(TempForm);
    destroy(Form1);
}

}  // namespace vesto
