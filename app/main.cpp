#include <QApplication>

#include "panel/form1.h"
#include "quit_signals.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  Form1 form;
  // A signal to end is a request to close the window: Form1 lets a running loop finish first.
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::received, &form, &QWidget::close);
  form.show();
  return app.exec();
}
