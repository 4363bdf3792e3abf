#include "panel/ui/plot_and_record.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include "panel/core/local_file_name.h"
#include "panel/ui/dialog_settings.h"
#include "panel/ui/window_placement.h"

PlotAndRecord::PlotAndRecord(QWidget *window)
    : QObject(window), window_(window), plotAction_(tr("Plot")), recordAction_(tr("Record to File...")) {
  clock_.start();
  plotAction_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  recordAction_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  recordAction_.setCheckable(true);
  for (QAction *action : {&plotAction_, &recordAction_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(action);
    menu_.addAction(action);
  }
  connect(&plotAction_, &QAction::triggered, this, &PlotAndRecord::showPlot);
  connect(&recordAction_, &QAction::triggered, this, &PlotAndRecord::onRecordTriggered);
  connect(&recorder_, &ReadingRecorder::recordingChanged, this, &PlotAndRecord::onRecordingChanged);
  connect(&recorder_, &ReadingRecorder::failed, this,
          //: The title of the message box that says a recording could not start or has stopped.
          [this](const QString &text) { showFailure(tr("Recording"), text); });
}

PlotAndRecord::~PlotAndRecord() {
  // The plot belongs to the panel's window but draws from the history kept here: it goes first.
  delete plot_.data();
}

void PlotAndRecord::addReading(const StatusReading &reading) {
  if (recorder_.recording())
    recorder_.record(QDateTime::currentDateTime(), reading);
  history_.add(plotSample(static_cast<double>(clock_.nsecsElapsed()) / 1e9, reading));
  if (plot_)
    plot_->readingAdded();
}

void PlotAndRecord::showPlot() {
  if (!plot_) {
    plot_ = new PlotWindow(history_, window_);
    plot_->addAction(&plotAction_);
    plot_->addAction(&recordAction_);
    plot_->setContextMenuPolicy(Qt::ActionsContextMenu);
    plot_->setRecordingFile(localname::shown(recorder_.fileName()));
    placeBeside(plot_, window_);
  }
  plot_->show();
  plot_->raise();
  plot_->activateWindow();
}

bool PlotAndRecord::startRecording(const QString &path) {
  // Named in full in the menu, whatever folder it was given from. Text only, so the bytes of a
  // name that is not UTF-8 stay as they are.
  return recorder_.start(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

void PlotAndRecord::stopRecording() { recorder_.stop(); }

void PlotAndRecord::chooseRecordingFile() {
  if (fileDialog_) {
    fileDialog_->raise();
    return;
  }
  keepDialogSettingsOut();
  auto *dialog =
      new QFileDialog(window_, tr("Record Readings"), QDir::homePath(), tr("CSV files (*.csv);;All files (*)"));
  // Qt's own dialog, the same on every desktop: a desktop's native one may add the file to
  // the user's recent files.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  // A file that exists is appended to, never replaced: no question about replacing it.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  //: The file dialog's accept button: record into the chosen file.
  dialog->setLabelText(QFileDialog::Accept, tr("Record"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, &PlotAndRecord::startRecording);
  // Not modal, and not exec(): the polling loop goes on while the dialog is up, and closing
  // the panel's window closes the panel (and the dialog with it).
  dialog->setWindowModality(Qt::NonModal);
  dialog->show();
  fileDialog_ = dialog;
}

void PlotAndRecord::showMenu(const QPoint &globalPos) {
  if (publisher_)
    onPublisherChanged();  // the seconds to the next attempt
  menu_.popup(globalPos);
}

void PlotAndRecord::showPublisher(publish::MqttPublisher &publisher) {
  publisher_ = &publisher;
  menu_.addSeparator();
  menu_.addAction(&brokerAction_);
  connect(&brokerAction_, &QAction::triggered, &publisher, &publish::MqttPublisher::retryNow);
  connect(&publisher, &publish::MqttPublisher::stateChanged, this, &PlotAndRecord::onPublisherChanged);
  connect(&publisher, &publish::MqttPublisher::failed, this,
          //: The title of the message box that says publishing to the MQTT broker has a problem.
          [this](const QString &text) { showFailure(tr("Publishing"), text); });
  onPublisherChanged();
}

void PlotAndRecord::onPublisherChanged() { brokerAction_.setText(publisher_->describe()); }

void PlotAndRecord::addMenuEntries(const QList<QAction *> &actions) {
  menu_.addSeparator();
  menu_.addActions(actions);
}

void PlotAndRecord::onRecordTriggered() {
  // The entry shows the recorder's state, not the click.
  recordAction_.setChecked(recorder_.recording());
  if (recorder_.recording())
    stopRecording();
  else
    chooseRecordingFile();
}

void PlotAndRecord::onRecordingChanged(bool recording) {
  const QString file = localname::shown(recorder_.fileName());
  recordAction_.setChecked(recording);
  recordAction_.setText(recording ? tr("Recording to %1").arg(QDir::toNativeSeparators(file)) : tr("Record to File..."));
  if (plot_)
    plot_->setRecordingFile(file);
}

void PlotAndRecord::showFailure(const QString &title, const QString &text) {
  if (message_)
    message_->close();
  auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal: the polling loop and the window go on while it is shown.
  box->setWindowModality(Qt::NonModal);
  box->show();
  message_ = box;
}
