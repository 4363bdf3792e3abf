/*
 * Turns the broker URL given as text into a BrokerUrl, or into a translated reason for refusing
 * it, and writes a BrokerUrl back as text. parseBrokerUrl cuts the text from left to right:
 * scheme, login, host and port, then topic prefix. The first part that does not fit ends the parse
 * with its reason, so a returned URL has passed every check. Only strings are handled; no host is
 * looked up.
 */
#include "panel/publish/broker_url.h"

#include <QCoreApplication>
#include <algorithm>

namespace publish {

namespace {

struct BrokerUrlText {
  Q_DECLARE_TR_FUNCTIONS(BrokerUrl)
};

const QString DefaultPrefix = QStringLiteral("boardpanel");

ParsedBrokerUrl refused(const QString &reason) { return {std::nullopt, reason}; }

bool isHostNameCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'.' || c == u'_';
}

// Looks at the characters only, not at their grouping. The dot lets in forms such as
// ::ffff:10.0.0.1.
bool isAddressV6(QStringView text) {
  if (!text.contains(u':'))
    return false;
  for (QChar c : text)
    if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' || c == u'.'))
      return false;
  return true;
}

// Splits "HOST[:PORT]" or "[V6][:PORT]"; no port when no colon follows the host.
bool splitHostPort(QStringView text, QString *host, std::optional<QString> *port) {
  QStringView portPart;
  if (text.startsWith(u'[')) {
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
      return false;
    *host = text.mid(1, close - 1).toString();
    portPart = text.mid(close + 1);
    if (!portPart.isEmpty() && !portPart.startsWith(u':'))
      return false;
    if (!isAddressV6(*host))
      return false;
  } else {
    // The first colon ends the host, so an IPv6 address needs its brackets: fe80::1 without them
    // becomes host fe80 and port ":1", which portNumber refuses. An empty host passes here and is
    // caught by parseBrokerUrl.
    const qsizetype colon = text.indexOf(u':');
    *host = text.left(colon < 0 ? text.size() : colon).toString();
    portPart = colon < 0 ? QStringView() : text.mid(colon);
    if (!std::all_of(host->cbegin(), host->cend(), isHostNameCharacter))
      return false;
  }
  // "HOST:" sets an empty port rather than none, so it is refused instead of getting the default.
  if (!portPart.isEmpty())
    *port = portPart.mid(1).toString();
  return true;
}

std::optional<quint16> portNumber(const QString &text) {
  // Five ASCII digits at most keep toInt from overflowing: 99999 still converts and then fails the
  // range check. Signs and blanks are refused here too.
  if (text.isEmpty() || text.size() > 5 ||
      !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
    return std::nullopt;
  const int value = text.toInt();
  if (value < 1 || value > 65535)
    return std::nullopt;
  return static_cast<quint16>(value);
}

// MQTT forbids the wildcards in a topic one publishes to; a query or a blank is a typing slip.
QString prefixProblem(QStringView prefix) {
  for (QChar c : prefix) {
    if (c == u'+' || c == u'#')
      return BrokerUrlText::tr("The topic prefix '%1' holds '%2', which MQTT keeps for subscriptions.").arg(prefix, c);
    if (c == u'?' || c.isSpace() || c.unicode() < 0x20)
      return BrokerUrlText::tr("The topic prefix '%1' holds a character that does not belong in a topic.").arg(prefix);
  }
  return {};
}

} // namespace

QString BrokerUrl::text() const {
  const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
  const QString login = user.isEmpty() ? QString() : user + u'@';
  return QStringLiteral("%1://%2%3:%4/%5")
      .arg(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), login, shownHost)
      .arg(port)
      .arg(prefix);
}

ParsedBrokerUrl parseBrokerUrl(const QString &text) {
  const QString usage = BrokerUrlText::tr("Give the broker as mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...");
  const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
  if (schemeEnd < 0)
    return refused(BrokerUrlText::tr("'%1' is not a broker URL. %2").arg(text, usage));
  BrokerUrl url;
  const QString scheme = text.left(schemeEnd).toLower();
  if (scheme == QStringLiteral("mqtts"))
    url.tls = true;
  else if (scheme != QStringLiteral("mqtt"))
    return refused(BrokerUrlText::tr("Unknown scheme '%1'. %2").arg(text.left(schemeEnd), usage));

  const QStringView rest = QStringView(text).mid(schemeEnd + 3);
  const qsizetype slash = rest.indexOf(u'/');
  QStringView authority = rest.left(slash < 0 ? rest.size() : slash);
  // The last @ separates the login, so a user name may itself contain one: a@b@host gives user
  // a@b.
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QStringView login = authority.left(at);
    // Tested before the empty name, so ":secret@host" is also refused as a password. The message
    // does not repeat the login.
    if (login.contains(u':'))
      return refused(BrokerUrlText::tr("A password does not belong in the URL, where others can read it: put it in a "
                                       "file and give the file with --mqtt-password-file."));
    if (login.isEmpty())
      return refused(BrokerUrlText::tr("The user name before '@' is empty."));
    url.user = login.toString();
    authority = authority.mid(at + 1);
  }
  std::optional<QString> port;
  if (!splitHostPort(authority, &url.host, &port))
    return refused(BrokerUrlText::tr("'%1' is not a host name or address.").arg(authority));
  if (url.host.isEmpty())
    return refused(BrokerUrlText::tr("The URL names no host. %1").arg(usage));
  // The default follows the scheme; a port in the URL replaces it below.
  url.port = url.tls ? TlsPort : PlainPort;
  if (port) {
    const std::optional<quint16> number = portNumber(*port);
    if (!number)
      return refused(BrokerUrlText::tr("The port '%1' is not a number from 1 to 65535.").arg(*port));
    url.port = *number;
  }

  QString prefix = slash < 0 ? QString() : rest.mid(slash + 1).toString();
  // The topics add their own slash: "lab/" becomes "lab" and gives lab/reading, not lab//reading.
  // A path of slashes alone ends up empty and takes the default prefix.
  while (prefix.endsWith(u'/'))
    prefix.chop(1);
  url.prefix = prefix.isEmpty() ? DefaultPrefix : prefix;
  if (const QString problem = prefixProblem(url.prefix); !problem.isEmpty())
    return refused(problem);
  return {url, {}};
}

} // namespace publish
