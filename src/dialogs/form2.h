#pragma once

#include "ui/form.h"

class Form1;

// The difficulty dialog.
class Form2 : public ui::Form
{
public:
    explicit Form2(Form1 &main) : m_main(main) { }

protected:
    QWidget *build(QWidget *owner) override;

private:
    Form1 &m_main;
};
