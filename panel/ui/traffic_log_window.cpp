/*
 * Joins the log, its table model and the drawn view in one window with a row of controls. A new
 * line only starts the timer; when it fires, refresh() makes the model take the whole batch, and
 * the view follows through the model's signals. Copy and save both get their text from
 * shownLines(), so they give the same lines.
 */
#include "panel/ui/traffic_log_window.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSaveFile>
#include <QVBoxLayout>

#include "panel/ui/dialog_settings.h"

TrafficLogWindow::TrafficLogWindow(TrafficLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window), log_(log), model_(log) {
  setObjectName(QStringLiteral("TrafficLogWindow"));
  setWindowTitle(tr("Traffic Log"));
  view_ = new TrafficLogView(model_, this);
  view_->setAccessibleName(tr("Lines sent and received"));
  auto *layout = new QVBoxLayout(this);
  // buildControls() connects to view_, and showDropped() below needs the label made there, so the
  // order view, controls, count has to stay.
  layout->addWidget(buildControls());
  layout->addWidget(view_, 1);
  const int digit = view_->fontMetrics().horizontalAdvance(QLatin1Char('0'));

  refresh_.setSingleShot(true);
  refresh_.setInterval(RefreshIntervalMs);
  connect(&refresh_, &QTimer::timeout, this, &TrafficLogWindow::refresh);
  resize(84 * digit + 60, 420);
  showDropped();
}

QWidget *TrafficLogWindow::buildControls() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  polls_ = new QCheckBox(tr("Status polls"), bar);
  polls_->setChecked(true);
  polls_->setToolTip(tr("Show the status requests (*R) and their replies"));
  connect(polls_, &QCheckBox::toggled, this, [this](bool show) {
    model_.setShowPolls(show);
    view_->scrollToBottom();
  });
  hex_ = new QCheckBox(tr("Bytes in hex"), bar);
  connect(hex_, &QCheckBox::toggled, view_, &TrafficLogView::setShowHex);
  pause_ = new QPushButton(tr("Pause"), bar);
  pause_->setCheckable(true);
  connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
    pause_->setText(paused ? tr("Resume") : tr("Pause"));
    if (!paused)
      refresh();
  });
  auto *clear = new QPushButton(tr("Clear"), bar);
  connect(clear, &QPushButton::clicked, this, &TrafficLogWindow::clear);
  auto *copy = new QPushButton(tr("Copy"), bar);
  connect(copy, &QPushButton::clicked, this, &TrafficLogWindow::copy);
  auto *save = new QPushButton(tr("Save..."), bar);
  connect(save, &QPushButton::clicked, this, &TrafficLogWindow::chooseFileToSave);
  dropped_ = new QLabel(bar);
  for (QWidget *widget : std::initializer_list<QWidget *>{polls_, hex_, pause_, clear, copy, save})
    row->addWidget(widget);
  row->addStretch(1);
  row->addWidget(dropped_);
  return bar;
}

// A running timer is left alone: restarting it for each line would put the refresh off for as long
// as lines came closer together than the interval. Lines passed over while the window is hidden or
// paused are taken later, by showEvent() or on Resume.
void TrafficLogWindow::lineAdded() {
  if (isVisible() && !pause_->isChecked() && !refresh_.isActive())
    refresh_.start();
}

void TrafficLogWindow::refresh() {
  // The timer may have been started before Pause was pressed, and showEvent() calls this too.
  if (pause_->isChecked())
    return;
  model_.take();   // the view follows the newest row if it showed it
  showDropped();
}

void TrafficLogWindow::showDropped() {
  const QString text =
      log_.dropped() == 0 ? QString() : tr("%n older line(s) dropped", nullptr, static_cast<int>(log_.dropped()));
  if (dropped_->text() != text)
    dropped_->setText(text);
}

void TrafficLogWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  refresh();
  // A window opened again starts at the newest row, wherever it was left.
  view_->scrollToBottom();
}

void TrafficLogWindow::clear() {
  // The log goes first: reset() fills the rows again from whatever the log still holds.
  log_.clear();
  model_.reset();
}

QList<int> TrafficLogWindow::rowsToTake() const {
  // Both ends count. An empty model gives 0 to -1, so the loop adds nothing.
  const auto [from, to] = view_->hasSelection() ? view_->selection() : std::pair(0, model_.rowCount() - 1);
  QList<int> rows;
  for (int row = from; row <= to; ++row)
    rows << row;
  return rows;
}

QString TrafficLogWindow::shownLines() const {
  const bool withHex = hex_->isChecked();
  QString text;
  for (int row : rowsToTake())
    text += traffic::formatLine(model_.lineAt(row), withHex) + u'\n';
  return text;
}

void TrafficLogWindow::copy() const { QGuiApplication::clipboard()->setText(shownLines()); }

bool TrafficLogWindow::saveTo(const QString &path, QString *reason) const {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and commit() puts it in place, so a failed save leaves an
  // existing file as it was. The first step that fails ends the chain, and its error is the one
  // reported.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(shownLines().toUtf8()) < 0 || !file.commit()) {
    *reason = file.errorString();
    return false;
  }
  return true;
}

void TrafficLogWindow::chooseFileToSave() {
  // The dialog deletes itself on close, which empties the QPointer; until then a second request
  // only raises the one that is open.
  if (saveDialog_) {
    saveDialog_->raise();
    return;
  }
  keepDialogSettingsOut();
  auto *dialog = new QFileDialog(this, tr("Save Traffic Log"), QDir::homePath(), tr("Text files (*.txt);;All files (*)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
    QString reason;
    if (saveTo(path, &reason))
      return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Traffic Log"),
                                tr("Cannot save the traffic log into %1: %2").arg(path, reason), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  });
  // open(), not exec(): the polling goes on while the dialog is up.
  dialog->open();
  saveDialog_ = dialog;
}
