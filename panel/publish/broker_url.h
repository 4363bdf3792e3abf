#pragma once
// Where the readings are published: mqtt://[USER@]HOST[:PORT]/PREFIX, or mqtts:// for TLS.
// Read from the command line before any window exists; pure, no I/O.

#include <QString>
#include <optional>

namespace publish {

inline constexpr quint16 PlainPort = 1883;
inline constexpr quint16 TlsPort = 8883;

struct BrokerUrl {
  bool tls = false;
  QString user;    // empty for an anonymous login
  QString host;    // a name or an address; an IPv6 address without its brackets
  quint16 port = PlainPort;
  QString prefix;  // the topics are PREFIX/reading and PREFIX/state

  // The URL as the menu shows it: never holds a password, since none is ever part of it.
  QString text() const;
  QString readingTopic() const { return prefix + QStringLiteral("/reading"); }
  QString stateTopic() const { return prefix + QStringLiteral("/state"); }
};

// The URL, or the plain reason it cannot be used.
struct ParsedBrokerUrl {
  std::optional<BrokerUrl> url;
  QString error;
};

// A URL without a path publishes under "boardpanel".
ParsedBrokerUrl parseBrokerUrl(const QString &text);

} // namespace publish
