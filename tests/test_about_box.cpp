// "About boardpanel", reached with F1 from any control of the window: the version, the licence
// and where the documentation is, in a box that leaves the polling alone.

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "panel/ui/design.h"
#include "panel/ui/form1.h"

class AboutBoxTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    design::installFontSubstitutes();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
  }

  void f1OpensTheBoxOnce() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.controls().Text4[0]->setFocus();
    QTest::keyClick(form.controls().Text4[0], Qt::Key_F1);
    auto *box = form.findChild<QMessageBox *>(QStringLiteral("AboutBox"));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    for (const char *said : {"9.8.7", "MIT", "man boardpanel", "/usr/share/doc/boardpanel"})
      QVERIFY2(box->text().contains(QLatin1String(said)), said);
    // Asked again, the same box comes to the front.
    QTest::keyClick(form.controls().Text4[0], Qt::Key_F1);
    QCOMPARE(form.findChildren<QMessageBox *>().size(), 1);
  }
};

QTEST_MAIN(AboutBoxTest)
#include "test_about_box.moc"
