/*
 * Declares the main window class, a QMainWindow with one constructor.
 */
#pragma once

#include <QMainWindow>

class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
};
