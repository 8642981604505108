#include "dialogs/form4.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/twips.h"

namespace {

ui::Label *label(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                 int height)
{
    auto *l = new ui::Label(caption, parent);
    l->setObjectName(name);
    l->setGeometry(ui::twipsRect(left, top, width, height));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

QWidget *Form4::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setObjectName(QStringLiteral("Form4"));
    w->setWindowTitle(QStringLiteral("バージョン情報"));
    w->setWindowIcon(ui::gameIcon());
    w->setClientSizeTwips(3495, 2385);

    Label1 = label(w, QStringLiteral("Label1"), QStringLiteral("Dreb Game"), 120, 120, 1695, 375);
    Label1->setFont(ui::font(ui::msPGothic, 15.75, true));
    ui::setForeColor(Label1, ui::headingColor);
    Label2 = label(w, QStringLiteral("Label2"), QStringLiteral("For Windows95"), 1920, 240, 1335, 255);

    Line1 = new QFrame(w);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(0, ui::twipsToPixels(600), ui::twipsToPixels(3480) + 1, 1);

    Label3.clear();
    Label3.add(2, label(w, QStringLiteral("Label3(2)"), QStringLiteral("作：ドレブ工房"), 120, 840, 1695, 255));
    Label3.add(0, label(w, QStringLiteral("Label3(0)"), QStringLiteral("バージョン 1.0"), 120, 1080, 1695, 255));
    Label3.add(1, label(w, QStringLiteral("Label3(1)"),
                        QStringLiteral("このゲームは C++ と Qt を使って作られています。"), 120, 1680, 3135, 615));
    Label3[1]->setWordWrap(true);

    Command1 = new QPushButton(QStringLiteral("了解(&P)"), w);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(ui::twipsRect(2400, 840, 975, 375));
    // Neither default nor cancel: Esc leaves the dialog open. Enter presses it while it has
    // the focus, which as the only control that takes the focus it always has.
    Command1->setDefault(false);
    QObject::connect(Command1.data(), &QPushButton::clicked, w, [this] { Command1_Click(); });
    return w;
}

void Form4::Command1_Click() { close(); }
