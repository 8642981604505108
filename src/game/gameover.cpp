#include "game/form1.h"

void Form1::GameOver(qint16) { }
