/*
 * Constructs the main window and gives it the object name Form1.
 */
#include "Form1.h"

Form1::Form1(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("Form1")); }
