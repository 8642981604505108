#pragma once

#include "ui/form.h"

// The rules window.
class THELP : public ui::Form
{
protected:
    QWidget *build(QWidget *owner) override;
};
