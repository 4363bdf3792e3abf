#pragma once
// What the panel adds beside its designed window, only when the user asks for it: the plot of
// the readings and the recording of them into a file. Reached through a context menu on the
// window, Ctrl+G and Ctrl+R; it never changes the designed window.

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include "panel/core/reading_history.h"
#include "panel/publish/mqtt_publisher.h"
#include "panel/ui/plot_window.h"
#include "panel/ui/reading_recorder.h"

#include <QMessageBox>
class QWidget;

class PlotAndRecord : public QObject {
  Q_OBJECT

public:
  // `window` is the panel's window: it gets the shortcuts and parents the plot and the dialogs.
  explicit PlotAndRecord(QWidget *window);
  ~PlotAndRecord() override;

  // Every decoded status reply comes here.
  void addReading(const StatusReading &reading);

  // Opens the plot, or raises it when it is open already.
  void showPlot();
  // Starts recording into `path`; a file that cannot be opened says so in a message box.
  bool startRecording(const QString &path);
  void stopRecording();
  // Asks for the file to record into; recording starts when one is chosen.
  void chooseRecordingFile();

  void showMenu(const QPoint &globalPos);
  // Further entries of the window's context menu, after a separator.
  void addMenuEntries(const QList<QAction *> &actions);

  // Adds the broker's entry to the menu: its state, and a new attempt at once when chosen.
  void showPublisher(publish::MqttPublisher &publisher);

  QAction &plotAction() { return plotAction_; }
  QAction &recordAction() { return recordAction_; }
  QAction &brokerAction() { return brokerAction_; }
  const ReadingHistory &history() const { return history_; }
  const ReadingRecorder &recorder() const { return recorder_; }
  // The plot window once it has been opened, otherwise null.
  PlotWindow *plot() const { return plot_; }
  // The latest failure message still on screen, otherwise null.
  QMessageBox *message() const { return message_; }

private:
  void onRecordTriggered();
  void onRecordingChanged(bool recording);
  void onPublisherChanged();
  void showFailure(const QString &title, const QString &text);

  QWidget *window_;
  ReadingHistory history_;
  ReadingRecorder recorder_;
  QElapsedTimer clock_;
  QAction plotAction_;
  QAction recordAction_;
  QAction brokerAction_;  // in the menu only when publishing
  QPointer<publish::MqttPublisher> publisher_;
  QMenu menu_;  // no parent: it lives as long as this object
  QPointer<PlotWindow> plot_;
  QPointer<QMessageBox> message_;
  QPointer<QFileDialog> fileDialog_;
};
