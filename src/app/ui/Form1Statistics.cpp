// The draw statistics of the main window.
#include "app/ui/Form1.h"

#include "output/ui/StatisticsDialog.h"

void Form1::menu_抽取统计_Click()
{
    // The statistics count the history files: this run's draws go there first.
    WriteHistoryFile();
    StatisticsDialog::ShowStatistics(this);
}
