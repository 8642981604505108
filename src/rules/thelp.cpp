// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/thelp.h"

#include "rules/rulesfile.h"
#include "ui/layout.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/twips.h"

#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace {

// The window itself: it only reports the events that call for the resize rule.
class RulesWindow : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QMainWindow::resizeEvent(event);
        relayout();
    }
    // Under a window manager the frame is known only once the window is framed, which
    // moves it without resizing it.
    void moveEvent(QMoveEvent *event) override
    {
        QMainWindow::moveEvent(event);
        relayout();
    }
    void changeEvent(QEvent *event) override
    {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            relayout();
    }
    // On Wayland the window draws its own title bar, known only when the window is first
    // exposed, with neither a move nor a resize: the rule runs again then.
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        if (windowHandle())
            windowHandle()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Expose && frameGeometry().size() != m_laidOutFor) {
            m_laidOutFor = frameGeometry().size();
            relayout();
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    QSize m_laidOutFor;

    void relayout()
    {
        if (onResize)
            onResize();
    }
};


QString unreadableText(rules::ReadResult::Status status)
{
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    if (status == rules::ReadResult::Missing)
        return QStringLiteral("ルールの説明ファイル「%1」が、ゲームを実行しているフォルダーに見つかりません。\r\n"
                              "\r\nフォルダー：%2\r\n\r\n"
                              "このフォルダーに「%1」を置いてから、もう一度開いてください。")
            .arg(rules::fileName, folder);
    return QStringLiteral("ルールの説明ファイル「%1」を読み込めませんでした。\r\n"
                          "\r\nフォルダー：%2\r\n\r\n"
                          "ファイルが読み取りできるかどうか確かめてから、もう一度開いてください。")
        .arg(rules::fileName, folder);
}

void store(QStringList &table, qsizetype index, const QString &value)
{
    if (index < table.size())
        table[index] = value;
    else
        table.append(value);
}

} // namespace

QSize THELP::textBoxSize(int outerWidth, int outerHeight)
{
    // A window narrower than the margin leaves the box with no width rather than a negative one.
    const int width = std::max(0, outerWidth - 500);
    const int height = outerHeight < 2100 ? 100 : outerHeight - 1500;
    return {width, height};
}

QWidget *THELP::build(QWidget *owner)
{
    auto *w = new RulesWindow(owner);
    w->setObjectName(QStringLiteral("THELP"));
    w->setWindowTitle(QStringLiteral("ルールの説明"));
    w->setWindowIcon(ui::rulesIcon());
    ui::applyDefaultFont(w);

    auto *client = new QWidget(w);
    client->setObjectName(QStringLiteral("client"));
    w->setCentralWidget(client);

    Combo1 = ui::place(new QComboBox(client), QStringLiteral("Combo1"), 120, 120, 3855, 360);
    Combo1->setEditable(false);
    Combo1->setFont(ui::font(ui::msPGothic, 12));
    // Qt names a combo box by its current item on Linux only; on Windows it has no name
    // unless given one (and the chosen item is its value everywhere).
    Combo1->setAccessibleName(QStringLiteral("ルールの項目"));

    ボタン閉じる = ui::place(new QPushButton(QStringLiteral("閉じる(&C)"), client), QStringLiteral("ボタン閉じる"), 4080,
                       120, 1095, 375);
    // The menu-bar item "閉じる(&C)" owns Alt+C. Two equal shortcuts in one window are
    // ambiguous to Qt, which then only moves the focus between them; both close the
    // window, so the button keeps its underlined C and leaves the key to the menu bar.
    ボタン閉じる->setShortcut(QKeySequence());

    Text1 = ui::place(new QPlainTextEdit(client), QStringLiteral("Text1"), 120, 600, 5055, 3855);
    Text1->setAccessibleName(QStringLiteral("ルールの説明"));
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setFont(ui::font(ui::msGothic, 12));

    Line1 = new QFrame(client);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(0, 0, ui::twipsToPixels(5400) + 1, 1);

    QMenuBar *bar = w->menuBar();
    メニュー閉じる = bar->addAction(QStringLiteral("閉じる(&C)"));
    メニュー閉じる->setObjectName(QStringLiteral("メニュー閉じる"));
    メニューサイズ = bar->addMenu(QStringLiteral("表示サイズ(&S)"));
    メニューサイズ->setObjectName(QStringLiteral("メニューサイズ"));
    サイズ.clear();
    const struct
    {
        int size;
        const char16_t *caption;
    } sizes[] = {{9, u"小さい(9ピクセル)&S"}, {12, u"普通(12ピクセル)&N"}, {16, u"大きい(16ピクセル)&L"}};
    for (const auto &s : sizes) {
        QAction *a = メニューサイズ->addAction(QString::fromUtf16(s.caption));
        a->setObjectName(QStringLiteral("サイズ(%1)").arg(s.size));
        a->setCheckable(true);
        サイズ.add(s.size, a);
    }
    サイズ[12]->setChecked(true);

    QObject::connect(Combo1.data(), &QComboBox::currentIndexChanged, w, [this](int) { Combo1_Click(); });
    QObject::connect(ボタン閉じる.data(), &QPushButton::clicked, w, [this] { ボタン閉じる_Click(); });
    QObject::connect(メニュー閉じる.data(), &QAction::triggered, w, [this] { メニュー閉じる_Click(); });
    サイズ.connect(&QAction::triggered, [this](int index) { サイズ_Click(index); });

    // 5370 x 4650 twips of client area below the menu bar.
    w->resize(ui::twipsToPixels(5370), ui::twipsToPixels(4650) + bar->sizeHint().height());
    w->onResize = [this] { Form_Resize(); };
    return w;
}

void THELP::load()
{
    sectionCount = 1;
    const rules::ReadResult file = rules::readRulesFile(rules::fileName);
    if (file.status != rules::ReadResult::Ok) {
        // The window still opens, and says why it has nothing to show.
        Combo1->clear();
        Text1->setPlainText(unreadableText(file.status));
        return;
    }

    const rules::Sections &read = file.sections;
    for (qsizetype i = 0; i < read.titles.size(); ++i) {
        store(sectionTitles, i, read.titles[i]);
        store(sectionTexts, i, read.texts[i]);
    }
    if (!read.titles.isEmpty())
        sectionCount = int(read.titles.size());

    // Filling the list would show each section it selects on the way; the text box is
    // filled once, for the first section, when the list is complete.
    {
        const QSignalBlocker quiet(Combo1.data());
        Combo1->clear();
        Combo1->addItems(sectionTitles.mid(0, sectionCount));
        Combo1->setCurrentIndex(0);
    }
    Combo1_Click();
}

void THELP::Combo1_Click()
{
    if (!Combo1 || !Text1)
        return;
    const int p = Combo1->currentIndex();
    if (p < 0 || p >= sectionTexts.size())
        return;
    Text1->setPlainText(sectionTexts[p]);
}

void THELP::Form_Resize()
{
    QWidget *w = window();
    if (!w || !Text1 || !Line1)
        return;
    const QRect outer = w->frameGeometry();
    const int outerWidth = ui::pixelsToTwips(outer.width());
    const int outerHeight = ui::pixelsToTwips(outer.height());
    Line1->resize(ui::twipsToPixels(outerWidth) + 1, 1);
    const QSize box = textBoxSize(outerWidth, outerHeight);
    Text1->resize(ui::twipsToPixels(box.width()), ui::twipsToPixels(box.height()));
}

void THELP::サイズ_Click(int index)
{
    for (int i : サイズ.indices())
        サイズ[i]->setChecked(false);
    サイズ[index]->setChecked(true);
    QFont f = Text1->font();
    f.setPointSize(index);
    Text1->setFont(f);
}

void THELP::ボタン閉じる_Click() { close(); }

void THELP::メニュー閉じる_Click() { close(); }
