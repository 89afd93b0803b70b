#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialogs for opening and saving pictures. The window asks through these so a
// test can answer in place of a user; qtFileDialogs() gives Qt's own dialogs.
struct PictureFileDialogs {
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>
        chooseFilesToOpen;
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters,
                          QString* selectedFilter)>
        chooseFileToSave;
};

PictureFileDialogs qtFileDialogs();
