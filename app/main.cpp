#include <QApplication>

#include "panel/design.h"
#include "panel/form1.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  design::installFontSubstitutes();
  Form1 form;
  form.show();
  return app.exec();
}
