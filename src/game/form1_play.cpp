#include "game/form1.h"

// Start, tick, hazard buttons and gauges: not built yet.
void Form1::StartGame() { }
void Form1::Tick() { }
void Form1::ボタン対策1_Click(int) { }
void Form1::ボタン対策2_Click(int) { }
void Form1::ボタン対策3_Click() { }
void Form1::ボタン対策4_Click(int) { }
void Form1::ボタン対策5_Click() { }
void Form1::DrawAltimeter() { }
void Form1::DrawPosition() { }
