/*
 * Builds the application's whole style sheet as one string. A fixed table of text pieces, each
 * followed by a colour from the build profile or the palette, is joined in order, and then two
 * more rule blocks are appended. Colours enter only through the table's second column and the
 * file-dialog block's placeholder, so changing a colour never touches the literals. Selectors use
 * widget class names and the object names that widgets set on themselves, such as SHead, search,
 * head, btns and desc, so renaming either side drops the styling without any error.
 */
#include "Theme.h"

#include "BuildProfile.h"
#include "Palette.h"

// Nothing is cached: each call rebuilds the string from the current palette and profile values.
QString Theme() {
    using namespace BuildProfile;
    // Each literal is followed by one palette value; the last stands alone.
    struct Piece {
        // Ends where a colour value is due, for example after "background: ", and begins by
        // closing whatever the previous colour completed.
        const char *text;
        // Appended verbatim. The empty QString of the last piece adds nothing, which lets that
        // piece end the table with plain text.
        QString colour;
    };
    // Brand colours that carry text are shaded to stay readable.
    const QString accentSurface = Palette::AccentSurface().name();
    const QString buttonSurface = Palette::ButtonSurface().name();
    const QString alertText = Palette::AlertText().name();
    // The pieces are joined in array order, and each one finishes the rule its predecessor opened,
    // so none can be moved or dropped alone without mending its neighbours. For example, the third
    // piece ends with "QRadioButton {color: " and the fourth begins "; font-family", so textColor
    // becomes the text colour of labels, buttons, check boxes and radio buttons. The slider
    // handle's gradient spans three pieces, taking handleStartColor and handleEndColor as its two
    // stops. The handle is sized 0 until it is hovered, when it grows to 12 pixels.
    const Piece pieces[] = {
        {"Win {background: #000; border: 0px}WSide {background: ", sideColor},
        {"}#SHead {background: ", accentSurface},
        {"}#SHead QLabel {color: #FFF; font-size: 17px; font-weight:bold}QToolTip {font-family: "
         "qxfont; font-size: 12px; background: #222; color: #FFF; padding: 2px}QLabel, "
         "QPushButton, QCheckBox, QRadioButton {color: ",
         textColor},
        {"; font-family: qxfont; font-size: 14px; padding: 0; border: none; outline: none; margin: "
         "0}QCheckBox::indicator {border: 2px solid ",
         textColor},
        {"; border-radius: 3px; background-color: #EEE; width: 10px; height: 10px; margin-left: "
         "2px}QCheckBox::indicator:checked {background-color: ",
         accentColor},
        {"}QGroupBox {border: 0; padding: 0; margin: 0}QRadioButton::indicator {border: 2px solid ",
         textColor},
        {"; border-radius: 7px; background-color: #FFF; width: 10px; height: "
         "10px}QRadioButton::indicator::checked {background-color: ",
         accentColor},
        {"}QLineEdit, QTextEdit, QTimeEdit {padding: 0px; font-family: qxfont; font-size: 14px; "
         "background: transparent; color: ",
         textColor},
        {"; border: 1px solid #777; border-radius: 3px;}QTimeEdit:focus, QLineEdit:focus, "
         "QTextEdit:focus {border: 1px solid ",
         accentColor},
        {";}QTimeEdit::up-arrow {image: url(:/img/arw_up.png)}QTimeEdit::down-arrow {image: "
         "url(:/img/arw_down.png)}#search QLineEdit {border-top: 0; border-right: 0; border-left: "
         "0px; border-bottom: 1px solid #FFF; border-radius: 0; color: #FFF; padding-bottom: "
         "5px}#search QLineEdit::focus {border-top: 0; border-right: 0; border-left: 0px; "
         "border-bottom: 1px solid #FFF; border-radius: 0;}QComboBox {font-size: 14px; padding: "
         "4px; border: 1px solid #999; background: #FFF; color: #444}QComboBox:disabled "
         "{background: #CCC; color: #555}QComboBox::drop-down {width: 28px; height: 28px; border: "
         "0}QComboBox::down-arrow {image: url(:/img/arrow_b.svg); width: 12px; height: "
         "12px}QComboBox QAbstractItemView {selection-background-color: ",
         accentSurface},
        {"; selection-color: #FFF; border: 1px solid #999; background: #FFF; color: #444}QComboBox "
         "QAbstractItemView QScrollBar {background: #FFF}QComboBox QAbstractItemView "
         "QScrollBar::handle {background: #888}QScrollArea {background: transparent}QScrollArea > "
         "QWidget > QWidget {background: transparent}QScrollBar:horizontal {height: 2px; margin: "
         "0}QScrollBar:vertical {width: 2px; margin: 0}QScrollBar::handle {background: "
         "#777}QScrollBar::add-line, QScrollBar::sub-line {border: 0; height: "
         "0}QScrollBar::up-arrow, "
         "QScrollBar::down-arrow {border: 0; width: 0; height: 0}QScrollBar::add-page, "
         "QScrollBar::sub-page {background: none}QTextBrowser {background: #FFF; color: #000; "
         "border: 0; padding-top: 10px}QTextBrowser:focus {border: 0}QTextBrowser "
         "QScrollBar::handle {background: ",
         accentColor},
        {"}QSlider {height: 12px}QSlider::groove:horizontal {background: #777; height: "
         "2px}QSlider::handle {width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; "
         "border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 ",
         handleStartColor},
        {", stop:1 ", handleEndColor},
        {")}QSlider::handle:hover {width: 12px; height: 12px}QDialog {background-color: "
         "#222}QDialog > #head {padding: 7px; border-bottom: 1px solid #000; background: "
         "#222}QDialog > #btns {background: #000; padding-top: 1px;}QDialog > #btns QPushButton "
         "{color: #FFF; padding: 7px 0 10px; background: #222;}QDialog > #btns "
         "QPushButton::disabled {color: #AAA}QListWidget {border: none; show-decoration-selected: "
         "0; outline: 0; font-family: qxfont; font-size: 15px; color: #FFF; background: "
         "transparent}QListWidget:item {border: none; outline: none; height: 35px; padding-left: "
         "7px}QListWidget:item:selected {background: ",
         accentSurface},
        {"}QMenu {background-color: #222; padding: 1px}QMenu QFrame {background-color: #222}QMenu "
         "QLabel {color: #FFF; padding: 4px 50px 6px 5px; font-family: qxfont}QMenu QLabel:hover "
         "{background: ",
         accentSurface},
        {"}QMenu::item {color: #FFF; padding: 4px 50px 6px 5px; font-family: "
         "qxfont}QMenu::item:selected {background: ",
         accentSurface},
        {"}QSizeGrip {image: url(:/img/grip.svg); width: 16px; height: 16px}MError {background: "
         "rgba(0, 0, 0, 80%)}MError #Foot {border-radius: 5px; background: #DDD}MError #Btns "
         "{border-radius: 5px; background: #000}MError QPushButton {padding-top: 3px; "
         "padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px}MLoad {background: "
         "rgba(0, 0, 0, 80%)}MLoad QPushButton {padding-top: 3px; padding-bottom: 5px; background: "
         "#DDD; color: #000; font-size: 13px; border-radius: 5px}#Body {background: "
         "#000}#submit {border-radius:5px; background: ",
         buttonSurface},
        {"}#submit QLabel {font-weight: bold; color: #FFF}#reset {background: ", alertColor},
        {"; font-weight: bold; color: #FFF; border-radius: 5px; padding-top: 3px; padding-bottom: "
         "6px; margin-top:15px}#error {color: ",
         alertText},
        {"}#main QLabel {color: #FFF}#sect {border-bottom: 1px solid #777; font-size: 16px; "
         "font-weight:bold; margin-bottom: 5px; color: ",
         titleColor},
        {"}#name {font-size: 14px; color: ", titleColor},
        {"}#time {font-size: 11px; color: ", textColor},
        {"}#desc {font-size: 13px; color: ", textColor},
        {"}#course #name {font-size: 14px; font-weight: bold;}#pub {font-size: 13px; "
         "font-weight:bold; color: ",
         textColor},
        {"}#size {font-size: 13px; font-weight:bold; color: ", textColor},
        {"}WSegment > #head > #name {font-size: 15px; font-weight: bold}", QString()},
    };
    // Catches a piece that was added or removed without updating this count; it does not check
    // that braces or quotes balance.
    static_assert(std::size(pieces) == 26, "the theme has 26 literal pieces");

    QString sheet;
    // Each step appends the literal and then its colour, giving text, colour, text, colour and so
    // on, and ending with the last piece's text.
    for (const Piece &piece : pieces) {
        // QLatin1String takes the bytes as Latin-1; every piece is plain ASCII, so each character
        // comes through as written.
        sheet += QLatin1String(piece.text);
        sheet += piece.colour;
    }
    // Qt's own file dialog, where the desktop offers none: its views and
    // buttons would otherwise keep the light system colours on the dark
    // dialog background.
    sheet += QString("QFileDialog QAbstractItemView {background: #111; color: #FFF; border: 1px "
                     "solid #444; selection-background-color: %1; selection-color: #FFF; "
                     "font-family: qxfont; font-size: 13px}QFileDialog QHeaderView::section "
                     "{background: #222; color: #FFF; border: 0; border-right: 1px solid #444; "
                     "padding: 3px 5px}QFileDialog QComboBox, QFileDialog QComboBox "
                     "QAbstractItemView {background: #111; color: #FFF; border: 1px solid "
                     "#444}QFileDialog QLineEdit {padding: 4px; border-color: #444}QFileDialog "
                     "QToolButton {background: transparent; border: 0; padding: 3px}QFileDialog "
                     "QToolButton:hover, QFileDialog QPushButton:hover {background: "
                     "#444}QFileDialog QPushButton {background: #333; padding: 5px 15px; "
                     "border-radius: 3px; min-width: 60px}QFileDialog QPushButton:default "
                     "{background: %1}QFileDialog QPushButton:disabled {color: #AAA}QFileDialog "
                     "QComboBox:disabled {background: #222; color: #AAA}QFileDialog QScrollBar "
                     "{background: #111}")
                 .arg(accentSurface);
    // The error overlay's buttons on the dark theme too, not as light grey
    // system buttons under the dark overlay.
    sheet += QLatin1String("MError #Foot, MError #Btns {background: transparent}MError "
                           "QPushButton {background: #333; color: #FFF; border: 0; "
                           "border-radius: 4px; padding: 5px 14px; font-size: 13px}MError "
                           "QPushButton:hover {background: #444}");
    // The appended blocks come after the table, so where they repeat a selector of equal weight,
    // their declarations win. MError #Foot and #Btns become transparent rather than #DDD and #000,
    // and MError buttons become #333 with white text rather than #DDD with black. In the
    // file-dialog block, arg fills both %1 markers with accentSurface, since it replaces every
    // occurrence of the lowest-numbered marker.
    return sheet;
}
