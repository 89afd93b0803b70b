/*
 * Fills both functions of a PictureFileDialogs with Qt's static dialog calls, passing the
 * arguments through unchanged.
 */
#include "PictureFileDialogs.h"

#include <QFileDialog>

PictureFileDialogs qtFileDialogs()
{
    PictureFileDialogs dialogs;
    // An empty list means the user cancelled.
    dialogs.chooseFilesToOpen = [](QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
    };
    // An empty string means the user cancelled; selectedFilter receives the filter chosen.
    dialogs.chooseFileToSave = [](QWidget* parent, const QString& caption, const QString& proposed,
                                  const QString& filters, QString* selectedFilter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filters, selectedFilter);
    };
    return dialogs;
}
