// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"

#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "rules/thelp.h"
#include "scores/form3.h"
#include "ui/layout.h"
#include "ui/accessibility.h"
#include "ui/app.h"
#include "ui/colors.h"
#include "ui/drawbox.h"
#include "ui/enterkey.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/inputmethod.h"
#include "ui/label.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds the main window, puts it in its title state and routes clicks, menu commands, Enter and
// timer ticks to the handlers of the game. The constructor creates the controls and menus,
// connects them, and then calls ResetToTitle, which writes to nearly all of them and so has to
// come last. The answer button and the Enter key share one handler, which state.phase sends either
// to StartGame or to JudgeAnswer. The other windows are created on first request and kept by
// Form1.
const QString creditLine = QStringLiteral("作：ドレブ工房");
const QString titleStatus = QStringLiteral("ＩＭＥを切ってから「開始(S)」を選んで下さい。");

enum class Frame { None, Single };
enum class Align { TopLeft, Centre };


// Sets both frame and alignment, so a label's look never depends on what it had before. It leaves
// font and colour alone; callers set those themselves, before any growToFit that measures the
// text.
ui::Label *styleLabel(ui::Label *l, Frame frame, Align align)
{
    l->setSingleFrame(frame == Frame::Single);
    l->setAlignment(align == Align::Centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Draws a line between two points given in twips as a one-pixel QFrame. Equal y values give a
// horizontal line and anything else a vertical one at x1, so slanted lines are not supported. The
// extra pixel includes the end point: Line4, from (2880, 1200) to (2880, 5640), is 4440 twips
// converted to pixels, plus one.
QFrame *lineFrom(QWidget *parent, const QString &name, int x1, int y1, int x2, int y2)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    if (y1 == y2) {
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(ui::twipsToPixels(x1), ui::twipsToPixels(y1), ui::twipsToPixels(x2 - x1) + 1, 1);
    } else {
        line->setFrameShape(QFrame::VLine);
        line->setGeometry(ui::twipsToPixels(x1), ui::twipsToPixels(y1), 1, ui::twipsToPixels(y2 - y1) + 1);
    }
    return line;
}

} // namespace

Form1::Form1(ui::Services &services, QWidget *parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dreb Game for Windows95"));
    setWindowIcon(ui::gameIcon());
    // Fixed single border: it can be minimised but neither resized nor maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui::applyDefaultFont(this);

    // The order matters: connectHandlers uses the pointers that buildLayout and buildMenus fill
    // in, and the header gives those pointers no initial value.
    buildLayout();
    buildMenus();
    connectHandlers();
    ui::enterPressesFocusedButton(this);
    // The interval is also the difficulty level. By the formula in dialogs/levels.h, 1500 gives 4
    // - 1500 / 500 = 1, the level after Easy, which agrees with the "Normal" caption set in
    // buildLayout. Changing one means changing the other.
    Timer1.setInterval(1500);
    Timer1.setEnabled(false);

    // Load
    ResetToTitle();
}

// Defined here and not in the header because the unique_ptr members need the complete types of
// Form2, Form3, Form4 and THELP to delete them, and the header only declares those classes.
Form1::~Form1() = default;

// Positions and sizes are in twips relative to the client widget, which is the parent of every
// control here except the status bar. The numbers given to the control arrays are the ones their
// click handlers receive and the ones the enable and disable loops use, so all of these must stay
// in step.
void Form1::buildLayout()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client area is 6300 x 6030 twips; the status bar takes its bottom 375.
    client->setFixedSize(ui::twipsSize(6300, 5655));
    setCentralWidget(client);

    // The horizontal lines are 6360 twips long in a client 6300 wide; the parent clips the rest,
    // so they reach the right edge.
    Line1 = lineFrom(client, QStringLiteral("Line1"), 0, 0, 6360, 0);
    Line2 = lineFrom(client, QStringLiteral("Line2"), 0, 1200, 6360, 1200);
    Line3 = lineFrom(client, QStringLiteral("Line3"), 0, 3240, 6360, 3240);
    Line4 = lineFrom(client, QStringLiteral("Line4"), 2880, 1200, 2880, 5640);

    // Question strip
    ラベル問題文 = ui::place(new ui::Label(client), QStringLiteral("ラベル問題文"), 120, 120, 1200, 495);
    ラベル問題文->setFont(ui::font(ui::msPGothic, 24));
    ui::setForeColor(ラベル問題文, ui::questionColor);
    styleLabel(ラベル問題文, Frame::None, Align::TopLeft);

    // The x position here is provisional: ResetToTitle moves this label to the right edge of the
    // one before it, whose width follows its text.
    ラベル問題文2 = ui::place(new ui::Label(client), QStringLiteral("ラベル問題文2"), 1320, 360, 1695, 255);
    ラベル問題文2->setFont(ui::font(ui::msPGothic, 12));
    styleLabel(ラベル問題文2, Frame::None, Align::TopLeft);

    ラベル答え = ui::place(new ui::Label(QStringLiteral("答え"), client), QStringLiteral("ラベル答え"), 120, 720, 375, 255);
    styleLabel(ラベル答え, Frame::None, Align::TopLeft);

    テキスト答え = ui::place(new QLineEdit(client), QStringLiteral("テキスト答え"), 600, 720, 2415, 375);
    テキスト答え->setFont(ui::font(ui::msPGothic, 12));
    テキスト答え->setAccessibleName(QStringLiteral("答え"));
    ui::setForeColor(テキスト答え, ui::black);
    ui::setBackColor(テキスト答え, ui::white);
    ui::refuseInputMethod(テキスト答え);

    ボタン解答 = ui::place(new QPushButton(client), QStringLiteral("ボタン解答"), 3120, 720, 855, 375);
    ボタン解答->setDefault(true);
    ボタン対策5 = ui::place(new QPushButton(QStringLiteral("妨害解除(&L)"), client), QStringLiteral("ボタン対策5"), 4080,
                    720, 1095, 375);
    // Starts disabled. DisableHazardControls and EnableHazardControls both leave this button out,
    // so its state has to be set separately from the other hazard buttons.
    ボタン対策5->setEnabled(false);

    ラベル判定 = ui::place(new ui::Label(client), QStringLiteral("ラベル判定"), 5280, 240, 855, 855);
    ラベル判定->setFont(ui::font(ui::msPGothic, 36));
    ui::setForeColor(ラベル判定, ui::blue);
    styleLabel(ラベル判定, Frame::Single, Align::Centre);
    ラベル判定->setAccessibleName(QStringLiteral("判定"));

    // Altimeter
    Label5 = ui::place(new ui::Label(QStringLiteral("高度計：はみ出ると１機失います。"), client), QStringLiteral("Label5"),
                   120, 1320, 2655, 255);
    styleLabel(Label5, Frame::None, Align::TopLeft);
    高度計 = ui::place(new ui::DrawBox(client), QStringLiteral("高度計"), 120, 1680, 1335, 1401);
    高度計->setBackColor(ui::altimeterBack);
    高度計->setAccessibleName(QStringLiteral("高度計"));
    ボタン対策1.add(1, ui::place(new QPushButton(QStringLiteral("上昇(&U)"), client), QStringLiteral("ボタン対策1(1)"), 1560,
                           1920, 975, 375));
    ボタン対策1.add(2, ui::place(new QPushButton(QStringLiteral("下降(&D)"), client), QStringLiteral("ボタン対策1(2)"), 1560,
                           2400, 975, 375));

    // Temperature
    Label6 = ui::place(new ui::Label(QStringLiteral("現在温度：20℃～25℃が快適な温度です。"), client),
                   QStringLiteral("Label6"), 3000, 1320, 3255, 255);
    styleLabel(Label6, Frame::None, Align::TopLeft);
    ラベル温度 = ui::place(new ui::Label(QStringLiteral("23"), client), QStringLiteral("ラベル温度"), 3120, 1800, 615, 615);
    ラベル温度->setFont(ui::font(ui::msPGothic, 24));
    ui::setForeColor(ラベル温度, ui::heatingColor);
    styleLabel(ラベル温度, Frame::Single, Align::Centre);
    ラベル温度->setAccessibleName(QStringLiteral("現在温度"));
    Label8 = ui::place(new ui::Label(QStringLiteral("℃です。"), client), QStringLiteral("Label8"), 3840, 2160, 855, 255);
    Label8->setFont(ui::font(ui::msPGothic, 12));
    styleLabel(Label8, Frame::None, Align::TopLeft);
    auto *heating = ui::place(new QRadioButton(QStringLiteral("暖房を入れる(&H)"), client),
                          QStringLiteral("ボタン対策2(1)"), 3240, 2520, 1575, 255);
    // Alt+H belongs to the Help menu, as on the desktop the game was made for; two equal
    // shortcuts in one window would make Qt do neither. The option keeps its underline.
    heating->setShortcut(QKeySequence());
    heating->setChecked(true);
    ボタン対策2.add(1, heating);
    // Both options have the same parent, so Qt's automatic exclusion unchecks one when the other
    // is chosen.
    ボタン対策2.add(2, ui::place(new QRadioButton(QStringLiteral("冷房を入れる(&C)"), client),
                           QStringLiteral("ボタン対策2(2)"), 3240, 2880, 1575, 255));

    // Alarm lamp and level
    Label9 = ui::place(new ui::Label(QStringLiteral("警報装置：赤くなったらボタンを押してください。"), client),
                   QStringLiteral("Label9"), 120, 3360, 2415, 375);
    Label9->setWordWrap(true);
    styleLabel(Label9, Frame::None, Align::TopLeft);
    ラベル警報 = ui::place(new ui::Label(QStringLiteral("●"), client), QStringLiteral("ラベル警報"), 240, 3840, 1095, 1095);
    ラベル警報->setFont(ui::font(ui::msPGothic, 48));
    ui::setForeColor(ラベル警報, ui::green);
    styleLabel(ラベル警報, Frame::Single, Align::Centre);
    ラベル警報->setAccessibleName(QStringLiteral("警報ランプ"));
    ui::describeAlarmLamp(ラベル警報);
    ボタン対策3 = ui::place(new QPushButton(QStringLiteral("警報解除(&R)"), client), QStringLiteral("ボタン対策3"), 1440,
                    3840, 1215, 375);
    ラベル難易度表示 = ui::place(new ui::Label(QStringLiteral("Normal"), client), QStringLiteral("ラベル難易度表示"), 240, 5040,
                       2415, 495);
    ラベル難易度表示->setFont(ui::font(ui::timesNewRoman, 21.75));
    styleLabel(ラベル難易度表示, Frame::Single, Align::Centre);

    // Position box
    Label11 = ui::place(new ui::Label(QStringLiteral("現在位置：はみ出ると１機失います。"), client), QStringLiteral("Label11"),
                    3000, 3360, 2895, 255);
    styleLabel(Label11, Frame::None, Align::TopLeft);
    現在位置 = ui::place(new ui::DrawBox(client), QStringLiteral("現在位置"), 3000, 3720, 1800, 1800);
    現在位置->setBackColor(ui::positionBack);
    現在位置->setFillColor(ui::red);
    現在位置->setFillSolid(true);
    現在位置->setAccessibleName(QStringLiteral("現在位置"));
    ボタン対策4.add(1, ui::place(new QPushButton(QStringLiteral("↑(&N)"), client), QStringLiteral("ボタン対策4(1)"), 5160,
                           3960, 735, 375));
    ボタン対策4.add(2, ui::place(new QPushButton(QStringLiteral("←(&W)"), client), QStringLiteral("ボタン対策4(2)"), 4920,
                           4320, 615, 375));
    ボタン対策4.add(3, ui::place(new QPushButton(QStringLiteral("→(&E)"), client), QStringLiteral("ボタン対策4(3)"), 5520,
                           4320, 615, 375));
    ボタン対策4.add(4, ui::place(new QPushButton(QStringLiteral("↓(&S)"), client), QStringLiteral("ボタン対策4(4)"), 5160,
                           4680, 735, 375));
    // The captions are only arrows, so assistive tools are given words for the directions.
    ボタン対策4[1]->setAccessibleName(QStringLiteral("上へ"));
    ボタン対策4[2]->setAccessibleName(QStringLiteral("左へ"));
    ボタン対策4[3]->setAccessibleName(QStringLiteral("右へ"));
    ボタン対策4[4]->setAccessibleName(QStringLiteral("下へ"));

    パネル = new ui::StatusBar(this);
    パネル->setObjectName(QStringLiteral("パネル"));
    パネル->setFixedHeight(ui::twipsToPixels(375));
    setStatusBar(パネル);

    // The stand-in fonts run a pixel or two wider than the ones the boxes were drawn for:
    // these labels grow just enough to hold their captions whole, the temperature in its
    // own 24-point font. (The mark, lamp and level labels have room to spare, so their
    // large fonts are not loaded before the window is shown.)
    for (ui::Label *label : {ラベル答え, Label5, Label6, Label8, Label9, Label11, ラベル温度})
        label->growToFit({label->text()});
    // This label has no text yet, so the captions to make room for are named here: the title's and
    // the question's.
    ラベル問題文2->growToFit({QStringLiteral("For Windows95"), QStringLiteral("の答えは？")});
    // Set last, once its font and frame are: each of those would have it measure itself anew.
    ラベル問題文->setAutoSize(true);

    // The window takes its size from its contents, the fixed client together with the menu and
    // status bars, so the menu bar that buildMenus adds later is counted too.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Form1::buildMenus()
{
    // The object name identifies an entry independently of its caption, which also carries the &
    // letter.
    auto item = [this](QMenu *menu, const QString &name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    auto separator = [](QMenu *menu, const QString &name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(name);
        return a;
    };
    メニューゲーム = menuBar()->addMenu(QStringLiteral("ゲーム(&G)"));
    メニューゲーム->setObjectName(QStringLiteral("メニューゲーム"));
    メニュー開始 = item(メニューゲーム, QStringLiteral("メニュー開始"), QStringLiteral("ゲーム開始(&S)"));
    区分腺11 = separator(メニューゲーム, QStringLiteral("区分腺11"));
    メニュー設定 = item(メニューゲーム, QStringLiteral("メニュー設定"), QStringLiteral("難易度の設定(&C)"));
    メニューランキング = item(メニューゲーム, QStringLiteral("メニューランキング"), QStringLiteral("最高得点ランキング(&R)"));
    区分腺12 = separator(メニューゲーム, QStringLiteral("区分腺12"));
    メニュー終了 = item(メニューゲーム, QStringLiteral("メニュー終了"), QStringLiteral("Dreb Game の終了(&Q)"));

    メニューヘルプ = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    メニューヘルプ->setObjectName(QStringLiteral("メニューヘルプ"));
    メニュー説明 = item(メニューヘルプ, QStringLiteral("メニュー説明"), QStringLiteral("ルールの説明(&C)"));
    区分腺21 = separator(メニューヘルプ, QStringLiteral("区分腺21"));
    メニューバージョン = item(メニューヘルプ, QStringLiteral("メニューバージョン"), QStringLiteral("バージョン情報(&A)"));
}

// Runs once, from the constructor; a second call would connect each button twice and make one
// click run its handler twice.
void Form1::connectHandlers()
{
    connect(ボタン解答, &QPushButton::clicked, this, [this] { ボタン解答_Click(); });
    connect(ボタン対策3, &QPushButton::clicked, this, [this] { ボタン対策3_Click(); });
    connect(ボタン対策5, &QPushButton::clicked, this, [this] { ボタン対策5_Click(); });
    ボタン対策1.connect(&QPushButton::clicked, [this](int i) { ボタン対策1_Click(i); });
    // The signal is clicked and not toggled, so only a real choice runs the handler; the
    // setChecked call in ResetToTitle does not.
    ボタン対策2.connect(&QRadioButton::clicked, [this](int i) { ボタン対策2_Click(i); });
    ボタン対策4.connect(&QPushButton::clicked, [this](int i) { ボタン対策4_Click(i); });

    connect(メニュー開始, &QAction::triggered, this, [this] { メニュー開始_Click(); });
    connect(メニュー設定, &QAction::triggered, this, [this] { メニュー設定_Click(); });
    connect(メニューランキング, &QAction::triggered, this, [this] { メニューランキング_Click(); });
    connect(メニュー終了, &QAction::triggered, this, [this] { メニュー終了_Click(); });
    connect(メニュー説明, &QAction::triggered, this, [this] { メニュー説明_Click(); });
    connect(メニューバージョン, &QAction::triggered, this, [this] { メニューバージョン_Click(); });

    // The flag is tested as well as the timer being stopped in closeEvent, so a tick after closing
    // does nothing even if something enabled the timer again.
    Timer1.onTick([this] {
        if (!m_unloaded)
            Tick();
    });
}

// Lock and unlock the answer box through this method: a direct setReadOnly(false) would leave the
// input method attribute on. The lock stops typing only; code can still set the text, as
// ResetToTitle does with the credit line.
void Form1::setAnswerLocked(bool locked)
{
    テキスト答え->setReadOnly(locked);
    // QLineEdit turns the input method attribute back on whenever it is unlocked; what the
    // input method itself is told stays no (refuseInputMethod).
    テキスト答え->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// The box's own read-only flag is the one record of the lock, so there is no second value to keep
// in step.
bool Form1::answerLocked() const { return テキスト答え->isReadOnly(); }

// Puts controls and game state back to their starting values, whatever they were before. It does
// not touch the interval of Timer1, so the chosen difficulty level survives a return to the title.
void Form1::ResetToTitle()
{
    m_services.random.reseed(m_services.clock.secondsSinceMidnight());
    Timer1.setEnabled(false);
    ラベル問題文->setText(QStringLiteral("Dreb Game"));
    ラベル問題文2->setText(QStringLiteral("For Windows95"));
    // Must come after the first label's text is set: that label sizes itself to its text, and its
    // new width decides where this one starts.
    ラベル問題文2->move(ラベル問題文->x() + ラベル問題文->width(), ラベル問題文2->y());
    setAnswerLocked(true);
    テキスト答え->setText(creditLine);
    テキスト答え->setCursorPosition(0);
    ラベル答え->hide();
    // Alt+S also belongs to the ↓ button. DisableHazardControls, called next, disables that
    // button, and Qt passes over disabled widgets when it matches shortcuts, so on the title
    // screen the key starts the game.
    ボタン解答->setText(QStringLiteral("開始(&S)"));
    DisableHazardControls();
    パネル->setText(titleStatus);
    state.phase = phase::title;
    ラベル判定->setText(QString());
    メニュー開始->setEnabled(true);
    メニュー設定->setEnabled(true);
    // The lamp's colours, kept as decimal text; green is there twice.
    const auto text = [](ui::ColorNumber n) { return QString::number(n); };
    // Entry 0 is empty and the colours take 1 to 10: blue is 1, green 2 and 9, red 10. Adding or
    // removing an entry shifts the index of those after it.
    state.alarmColors = {QString(),       text(ui::blue),  text(ui::green), text(ui::magenta),
                         text(ui::cyan),  text(ui::black), text(ui::grey),  text(ui::yellow),
                         text(ui::white), text(ui::green), text(ui::red)};
    ui::setForeColor(ラベル警報, ui::green);
    state.score = 0;
    state.altitude = 700;
    state.climbing = false;
    // Step 1, the heating colour and the checked option 1 describe the same setting. Checking the
    // option from code does not emit clicked, so its handler does not run and all three are set
    // here by hand.
    state.heaterStep = 1;
    ui::setForeColor(ラベル温度, ui::heatingColor);
    ボタン対策2[1]->setChecked(true);
    // 23 matches the text the temperature label is built with and lies inside the 20 to 25 degrees
    // that Label6 calls comfortable.
    state.temperature = 23;
    state.jamCountdown = 60;
    state.movingRight = true;
    state.movingDown = true;
    // 900 is half of the 1800 twips the position box measures each way.
    state.dotX = 900;
    state.dotY = 900;
}

// Covers the altitude, temperature, alarm and position controls. Disabling them also silences
// their Alt shortcuts, while the checked temperature option stays checked.
void Form1::DisableHazardControls()
{
    for (int i : {1, 2})
        ボタン対策1[i]->setEnabled(false);
    for (int i : {1, 2})
        ボタン対策2[i]->setEnabled(false);
    ボタン対策3->setEnabled(false);
    for (int i : {1, 2, 3, 4})
        ボタン対策4[i]->setEnabled(false);
}

// The exact counterpart of DisableHazardControls; a control added to one belongs in the other, or
// it would stay disabled or stay usable on the title screen.
void Form1::EnableHazardControls()
{
    for (int i : {1, 2})
        ボタン対策1[i]->setEnabled(true);
    for (int i : {1, 2})
        ボタン対策2[i]->setEnabled(true);
    ボタン対策3->setEnabled(true);
    for (int i : {1, 2, 3, 4})
        ボタン対策4[i]->setEnabled(true);
}

// Reached by mouse, by shortcut and, through keyPressEvent, by Enter. In a phase other than title
// or playing the click does nothing.
void Form1::ボタン解答_Click()
{
    if (state.phase == phase::title) {
        // The click that starts a game does not also judge an answer.
        StartGame();
        return;
    }
    if (state.phase == phase::playing)
        JudgeAnswer();
}

// There is no check of the phase here, unlike in the answer button's handler; what limits this
// command is whether its menu entry is enabled.
void Form1::メニュー開始_Click() { StartGame(); }

void Form1::メニュー設定_Click() { form2().showModal(this); }

void Form1::メニューランキング_Click() { form3().showModal(this); }

void Form1::メニュー終了_Click() { ui::quitNow(); }

// Modeless and without an owner, so the rules can stay open beside the game, unlike the modal
// dialogs above.
void Form1::メニュー説明_Click() { thelp().showModeless(nullptr); }

void Form1::メニューバージョン_Click()
{
    m_services.dialogs.beep();
    form4().showModal(this);
}

// Creates the dialog at the first call and returns the same object afterwards, so callers may hold
// the reference for as long as Form1 lives. The dialog keeps a reference to this window, which
// outlives it because Form1 owns it.
Form2 &Form1::form2()
{
    if (!m_form2)
        m_form2 = std::make_unique<Form2>(*this);
    return *m_form2;
}

Form3 &Form1::form3()
{
    if (!m_form3)
        m_form3 = std::make_unique<Form3>(*this);
    return *m_form3;
}

Form4 &Form1::form4()
{
    if (!m_form4)
        m_form4 = std::make_unique<Form4>();
    return *m_form4;
}

THELP &Form1::thelp()
{
    if (!m_thelp)
        m_thelp = std::make_unique<THELP>();
    return *m_thelp;
}

// QLineEdit leaves Enter unaccepted after its own handling, so the key pressed in the answer box
// travels up to this window. Going through click() gives it the same path as a mouse click.
void Form1::keyPressEvent(QKeyEvent *event)
{
    // Form1 is a main window, and Qt's default button belongs to dialogs: Enter that no
    // focused push button took is routed to the start/answer button here. A held-down key
    // repeats, and must not judge twice. Enter with Shift, Ctrl or Alt is no Enter here, as
    // on the buttons and in the dialogs.
    if (ui::isEnterKey(event)) {
        // Accepted before the test below, so a repeated Enter, or one pressed while the button is
        // disabled, is used up here and goes no further.
        event->accept();
        if (!event->isAutoRepeat() && ボタン解答->isEnabled())
            ボタン解答->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Nothing in this class sets the flag back to false, so a closed Form1 cannot be shown again and
// played; a new game would need a new window.
void Form1::closeEvent(QCloseEvent *event)
{
    // Closed through its frame: no game over and nothing written; the game simply stops.
    m_unloaded = true;
    Timer1.setEnabled(false);
    QMainWindow::closeEvent(event);
}
