<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.</source>
        <translation>%1: %2
詳しくは &apos;%1 --help&apos; を見てください。</translation>
    </message>
    <message>
        <source>Monitor and control panel for the board on a serial line.</source>
        <translation>シリアル接続したボードのモニター兼操作パネルです。</translation>
    </message>
    <message>
        <source>Put PORT into the port chooser instead of COM1: COM1 to COM10, a device name such as ttyUSB0, or a path such as /dev/ttyUSB0.</source>
        <translation>ポート欄に COM1 の代わりに PORT を入れます。COM1〜COM10、ttyUSB0 のようなデバイス名、/dev/ttyUSB0 のようなパスが使えます。</translation>
    </message>
    <message>
        <source>Press Start once the window is up.</source>
        <translation>ウィンドウが開いたらスタートを押します。</translation>
    </message>
    <message>
        <source>The same as --port PORT.</source>
        <translation>--port PORT と同じです。</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>余分な引数 &apos;%1&apos; があります。</translation>
    </message>
    <message>
        <source>The port is given twice: &apos;%1&apos; and &apos;%2&apos;.</source>
        <translation>ポートが二つ指定されています: &apos;%1&apos; と &apos;%2&apos;。</translation>
    </message>
</context>
<context>
    <name>PollingLoop</name>
    <message>
        <source>%1; %2</source>
        <translation>%1。%2</translation>
    </message>
</context>
<context>
    <name>PortList</name>
    <message>
        <source>serial number %1</source>
        <translation>シリアル番号 %1</translation>
    </message>
</context>
<context>
    <name>PortLock</name>
    <message>
        <source>another program holds the port (%1)</source>
        <translation>他のプログラムがポートを使用中です (%1)</translation>
    </message>
    <message>
        <source>the device path is too long for a lock file (%1)</source>
        <translation>デバイスのパスが長すぎてロックファイルを作れません (%1)</translation>
    </message>
    <message>
        <source>another program holds the port (its lock file %1 cannot be read)</source>
        <translation>他のプログラムがポートを使用中です (ロックファイル %1 を読めません)</translation>
    </message>
    <message>
        <source>another program holds the port (its lock file %1 holds no PID)</source>
        <translation>他のプログラムがポートを使用中です (ロックファイル %1 に PID がありません)</translation>
    </message>
    <message>
        <source>the lock file %1 of an ended process cannot be removed</source>
        <translation>終了したプロセスのロックファイル %1 を削除できません</translation>
    </message>
    <message>
        <source>another program holds the port</source>
        <translation>他のプログラムがポートを使用中です</translation>
    </message>
    <message>
        <source>another program holds the port (its lock file %1 keeps changing)</source>
        <translation>他のプログラムがポートを使用中です (ロックファイル %1 が書き換わり続けています)</translation>
    </message>
</context>
<context>
    <name>PortName</name>
    <message>
        <source>the link directory %1 was ignored: %2</source>
        <translation>リンク用ディレクトリ %1 は使いませんでした: %2</translation>
    </message>
    <message>
        <source>it is not a directory</source>
        <translation>ディレクトリではありません</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>他のユーザーの所有です</translation>
    </message>
    <message>
        <source>others may write to it (chmod 700 mends it)</source>
        <translation>他人が書き込めます (chmod 700 で直ります)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0</source>
        <translation>「%1」はポート名ではありません: COM1〜COM10 を選ぶか、/dev/ttyUSB0 のようなパスを入力してください</translation>
    </message>
</context>
<context>
    <name>SerialLine</name>
    <message>
        <source>%1: no such port</source>
        <translation>%1: ポートがありません</translation>
    </message>
    <message>
        <source>%1: another program holds the port</source>
        <translation>%1: 他のプログラムがポートを使用中です</translation>
    </message>
    <message>
        <source>%1: permission denied (the user needs to be in the dialout group)</source>
        <translation>%1: アクセス権がありません (ユーザーを dialout グループに入れてください)</translation>
    </message>
    <message>
        <source>%1: access denied, or another program holds the port</source>
        <translation>%1: アクセスできないか、他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>%1: cannot be opened (%2)</source>
        <translation>%1: 開けません (%2)</translation>
    </message>
    <message>
        <source>%1: the port went away (cable unplugged or device closed)</source>
        <translation>%1: ポートが切断されました (ケーブルが抜けたか、デバイスが閉じられました)</translation>
    </message>
</context>
<context>
    <name>StatusDisplay</name>
    <message>
        <source>on</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>off</source>
        <translation>オフ</translation>
    </message>
</context>
</TS>
