#include "game/form1.h"
#include "ui/app.h"
#include "ui/systemservices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ui::setUpProcess();
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    Form1 form(ui::systemServices());
    form.show();
    return app.exec();
}
