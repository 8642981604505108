#pragma once

#include "ui/form.h"

class Form1;

// The ranking window.
class Form3 : public ui::Form
{
public:
    explicit Form3(Form1 &main) : m_main(main) { }

protected:
    QWidget *build(QWidget *owner) override;

private:
    Form1 &m_main;
};
