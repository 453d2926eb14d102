// The Language menu and the switch of every window's texts. The texts, the
// font faces and the About box's link words are the caption table's
// (lang/caption_table.h); this file only finds each row's target and writes.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form_about.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/form_fit_header.h"
#include "lang/caption_table.h"

namespace {

// The menu items that choose a language, with their keys. France, Spain and
// Russia have no column and stay disabled. Should two be ticked, the first
// here is the language of the control captions (Japanese before Chinese).
struct LanguageItem {
    QAction* TForm1::*item;
    std::string_view key;
};
constexpr LanguageItem kLanguageItems[] = {
    {&TForm1::Japanese, "Japanese"},
    {&TForm1::Chinese1, "Chinese"},
    {&TForm1::Germany1, "Germany"},
    {&TForm1::English1, "English"},
};

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The window a row names; null while it does not exist.
QWidget* windowNamed(TForm1* form1, std::string_view name) {
    QWidget* const windows[] = {form1, TempForm, FormPlaner, FormAbout, Formfitheader, Form7};
    for (QWidget* w : windows)
        if (w && w->objectName() == text(name)) return w;
    return nullptr;
}

QObject* targetIn(QWidget* window, std::string_view name) {
    if (!window) return nullptr;
    if (name.empty()) return window;
    return window->findChild<QObject*>(text(name));
}

void writeCaption(QObject* target, const QString& caption) {
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(caption);
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(caption);
    } else if (auto* panel = qobject_cast<vesto::CollapsiblePanel*>(target)) {
        panel->setCaption(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        group->setTitle(caption);
    } else if (auto* list = qobject_cast<QComboBox*>(target)) {
        // The word is none of the list's items: the chosen method stays
        // chosen, and the word shows whenever nothing is.
        list->setPlaceholderText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(caption);
    }
}

void writeHeaderCell(QObject* target, int column, const QString& caption) {
    auto* grid = qobject_cast<QTableWidget*>(target);
    if (!grid || grid->rowCount() < 1 || column >= grid->columnCount()) return;
    if (QTableWidgetItem* cell = grid->item(0, column))
        cell->setText(caption);
    else
        grid->setItem(0, column, new QTableWidgetItem(caption));
}

void writeRow(QWidget* window, const vesto::CaptionRow& row, const QString& caption) {
    QObject* target = targetIn(window, row.target);
    if (!target) return;
    switch (row.kind) {
        case vesto::TextKind::Caption:
            writeCaption(target, caption);
            break;
        case vesto::TextKind::Hint:
            if (auto* w = qobject_cast<QWidget*>(target)) w->setToolTip(caption);
            break;
        case vesto::TextKind::WindowCaption:
            window->setWindowTitle(caption);
            break;
        case vesto::TextKind::HeaderCell:
            writeHeaderCell(target, row.column, caption);
            break;
    }
}

QFont withFace(QFont font, std::string_view face) {
    QStringList families;
    for (std::string_view family : vesto::fontFamilies(face)) families << text(family);
    if (!families.isEmpty()) font.setFamilies(families);
    return font;
}

void setFace(QWidget* window, const vesto::FontRow& row, std::string_view face) {
    QObject* target = targetIn(window, row.target);
    if (row.part == vesto::FontPart::Window) {
        // Under the application's style sheet a window's font does not reach
        // its controls by itself: each takes the face, keeping its own size
        // and weight.
        window->setFont(withFace(window->font(), face));
        for (QWidget* w : window->findChildren<QWidget*>()) w->setFont(withFace(w->font(), face));
    } else if (row.part == vesto::FontPart::Caption) {
        if (auto* panel = qobject_cast<vesto::CollapsiblePanel*>(target))
            panel->setCaptionFont(withFace(panel->captionFont(), face));
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setFont(withFace(w->font(), face));
    }
}

}  // namespace

void TForm1::connectLanguageHandlers() {
    connect(English1, &QAction::triggered, this, &TForm1::English1Click);
    connect(Chinese1, &QAction::triggered, this, &TForm1::Chinese1Click);
    connect(Germany1, &QAction::triggered, this, &TForm1::Germany1Click);
    connect(Japanese, &QAction::triggered, this, &TForm1::JapaneseClick);
}

std::size_t TForm1::captionLanguage() const {
    for (const LanguageItem& row : kLanguageItems)
        if ((this->*row.item)->isChecked())
            return vesto::languageColumn(row.key).value_or(vesto::kEnglishColumn);
    return vesto::kEnglishColumn;
}

void TForm1::ApplyLanguage(std::string_view key) {
    const std::optional<std::size_t> found = vesto::languageColumn(key);
    if (!found) return;
    const std::size_t column = *found;

    for (const vesto::CaptionRow& row : vesto::captionRows())
        writeRow(windowNamed(this, row.window), row, text(row.text[column]));
    ButtonStep->setText(text(vesto::stepButtonText(column, StretchStep)));

    for (const vesto::FontRow& row : vesto::fontRows())
        if (QWidget* window = windowNamed(this, row.window); window && !row.face[column].empty())
            setFace(window, row, row.face[column]);

    QWidget* about = windowNamed(this, vesto::kLinkWindow);
    for (const vesto::LinkRow& row : vesto::linkRows())
        if (auto* link = qobject_cast<QLabel*>(targetIn(about, row.target)))
            link->setText(text(row.text[column]));
}

void TForm1::chooseLanguage(QAction* item, std::string_view key) {
    ApplyLanguage(key);
    for (QAction* a : {English1, Chinese1, France1, Spain1, Russia1, Germany1, Japanese})
        a->setChecked(a == item);
}

void TForm1::English1Click() {
    chooseLanguage(English1, "English");
}
void TForm1::Chinese1Click() {
    chooseLanguage(Chinese1, "Chinese");
}
void TForm1::Germany1Click() {
    chooseLanguage(Germany1, "Germany");
}
void TForm1::JapaneseClick() {
    chooseLanguage(Japanese, "Japanese");
}
