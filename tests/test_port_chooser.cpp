// The port chooser of a real window: its designed start, the found ports read again each time
// it drops down (an adapter plugged in and pulled out), whole paths in the list, and what a
// screen reader hears.

#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "panel/ui/design.h"
#include "panel/ui/form1.h"
#include "panel/ui/port_chooser.h"

namespace {

const QStringList Designed = {"COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "COM10", "COM2", "COM1"};

QStringList items(const QComboBox *combo) {
  QStringList all;
  for (int i = 0; i < combo->count(); ++i)
    all << combo->itemText(i);
  return all;
}

} // namespace

class TestPortChooser : public QObject {
  Q_OBJECT

  QTemporaryDir dev_;
  QString byId_;
  QList<portlist::FoundPort> plugged_;
  std::unique_ptr<Form1> form_;

  PortChooser *chooser() { return qobject_cast<PortChooser *>(form_->controls().Combo1); }

  void dropDownAndBack() {
    chooser()->showPopup();
    QVERIFY(chooser()->view()->isVisible());
    chooser()->hidePopup();
  }

private slots:
  void initTestCase() {
    design::installFontSubstitutes();
    QVERIFY(dev_.isValid());
    QVERIFY(QFile::link("/dev/zero", dev_.path() + "/ttyUSB0"));
    QVERIFY(QFile::link("/dev/full", dev_.path() + "/ttyACM0"));
    QVERIFY(QDir().mkpath(dev_.path() + "/serial/by-id"));
    byId_ = dev_.path() + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0";
  }

  void init() {
    form_ = std::make_unique<Form1>();
    plugged_.clear();
    chooser()->setPortFinder([this] { return plugged_; }, dev_.path());
    form_->show();
  }

  void startsAsDesigned() {
    QCOMPARE(chooser()->currentText(), QStringLiteral("COM1"));
    QCOMPARE(items(chooser()), Designed);
  }

  void followsAdaptersPluggedInAndPulledOut() {
    const int designedWidth = chooser()->width();
    dropDownAndBack();
    QCOMPARE(items(chooser()), Designed);

    // Plugged in after start: udev makes its stable name, the system reports the device.
    QVERIFY(QFile::link("../../ttyUSB0", byId_));
    plugged_ = {{dev_.path() + "/ttyUSB0", "FT232R USB UART", "FTDI", "A1B2C3D4"},
                {dev_.path() + "/ttyACM0", {}, {}, {}}};
    chooser()->showPopup();
    QCOMPARE(items(chooser()), (Designed + QStringList{byId_, dev_.path() + "/ttyACM0"}));
    QCOMPARE(chooser()->itemData(10, Qt::ToolTipRole).toString(), QStringLiteral("FT232R USB UART, FTDI, serial number A1B2C3D4"));
    QCOMPARE(chooser()->itemData(10, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("FT232R USB UART, FTDI, serial number A1B2C3D4"));
    QCOMPARE(chooser()->currentText(), QStringLiteral("COM1"));
    // The whole path shows in the list; the box keeps its width.
    const QAbstractItemView *list = chooser()->view();
    QVERIFY2(list->width() > list->fontMetrics().horizontalAdvance(byId_),
             qPrintable(QStringLiteral("%1 px for a %2 px path").arg(list->width()).arg(list->fontMetrics().horizontalAdvance(byId_))));
    QCOMPARE(chooser()->width(), designedWidth);
    chooser()->hidePopup();

    // Pulled out: gone at the next drop-down; the designed entries stay.
    QVERIFY(QFile::remove(byId_));
    plugged_ = {{dev_.path() + "/ttyACM0", {}, {}, {}}};
    dropDownAndBack();
    QCOMPARE(items(chooser()), (Designed + QStringList{dev_.path() + "/ttyACM0"}));
    plugged_.clear();
    dropDownAndBack();
    QCOMPARE(items(chooser()), Designed);
  }

  void aChosenPortStaysChosenWhenTheListIsReadAgain() {
    plugged_ = {{dev_.path() + "/ttyACM0", {}, {}, {}}};
    dropDownAndBack();
    chooser()->setCurrentIndex(10);
    QCOMPARE(chooser()->currentText(), dev_.path() + "/ttyACM0");
    plugged_.clear();  // pulled out while chosen: the text is the user's now
    dropDownAndBack();
    QCOMPARE(chooser()->currentText(), dev_.path() + "/ttyACM0");
    QCOMPARE(items(chooser()), Designed);
  }

  void isNamedByItsLabelNotItsText() {
    chooser()->setEditText("ttyUSB0");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(chooser());
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("COMポート"));
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("ttyUSB0"));
  }
};

QTEST_MAIN(TestPortChooser)
#include "test_port_chooser.moc"
