// The words the project's Japanese texts use, written down once for whoever translates: lupdate
// puts this entry's comment at the top of i18n/boardpanel_ja.ts (its context sorts first).

#include <QtGlobal>

namespace i18n {

//: Glossary for the Japanese texts (用語集). です/ます throughout; 、 and 。, no space after 。.
//: baud rate, line speed: 通信速度 (not 回線速度).
//: receive / send: 受信 / 送信 (受信したコマンド, not 受けた).
//: close the line, hang up, cable pulled: 切断 (切断します, ポートが切断されました).
//: another program holds the port: 他のプログラムが使用中です (one form only).
//: an option wants a value: 〜を指定してください (never 指定します).
//: try --help, run a command: 〜を実行してください (not 見てください).
//: numbers in digits: 2 行, 2 つ, 1〜255 (not 二つ).
//: duty: デューティ比. seed: 乱数シード. other users: 他のユーザー (not 他人).
//: directory: ディレクトリ. lock file: ロックファイル. pseudo-terminal: 疑似端末. reading: 測定値.
//: An error of one phrase after "program: " or "device: " has no closing 。; a reason in
//: brackets follows after a space: "開けません (シリアルポートではありません)".
[[maybe_unused]] constexpr const char *Glossary = QT_TRANSLATE_NOOP("AGlossary", "boardpanel");

} // namespace i18n
