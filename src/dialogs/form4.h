#pragma once

#include "ui/form.h"

// The version dialog.
class Form4 : public ui::Form
{
protected:
    QWidget *build(QWidget *owner) override;
};
