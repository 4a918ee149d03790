// The main window's routes to its history and results-log panel.
#include "app/ui/Form1.h"

#include "app/ui/ResultsPanel.h"

void Form1::WriteHistoryFile() { m_results->WriteHistoryFile(); }

void Form1::ClearHistory(bool ask) { m_results->ClearHistory(ask); }

void Form1::ListAdvancedRecords() { m_results->ListAdvancedRecords(); }
