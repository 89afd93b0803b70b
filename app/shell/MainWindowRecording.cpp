// The recording flow's traces in the main window.
#include "MainWindow.h"

#include <QLabel>

void MainWindow::RecordingStateSlot(QString filename, int)
{
    m_pMessage->setText(filename);
}
