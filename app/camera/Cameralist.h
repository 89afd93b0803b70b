#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QListWidgetItem;
namespace Ui {
class Cameralist;
}

// The camera list of the dock: names of all cameras found, across the three kinds.
class Cameralist : public QWidget {
    Q_OBJECT
public:
    explicit Cameralist(QWidget* parent = nullptr);
    ~Cameralist() override;

    // Rebuilds g_devList from the cameras present and shows their names.
    void updateCameraList();
    QString currentCameraName() const;
    int currentIndex() const { return m_nCurrentIndex; }
    // Highlights a row and makes it current without selecting its camera.
    void setCurrentRow(int row);
    // The content widget that the dock hosts.
    QWidget* contentWidget() const;
    // The row shown when no camera is found; replaces that row at once while it shows.
    void setEmptyText(const QString& text);

signals:
    void SelectCameraSignal(int Index);
    void noCameraSignal();
    void haveCameraSignal();

private slots:
    void on_listWidget_Camera_itemClicked(QListWidgetItem* item);

private:
    QStringList m_names;
    int m_nCount = 0;
    int m_nCurrentIndex = -1;
    QString m_strEmptyText = QStringLiteral("没有相机设备");
    std::unique_ptr<Ui::Cameralist> ui;
};
