#include "game/form1.h"

void Form1::NewQuestion() { }
void Form1::JudgeAnswer() { }
