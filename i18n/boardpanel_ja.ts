<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AGlossary</name>
    <message>
        <source>boardpanel</source>
        <extracomment>Glossary for the Japanese texts (用語集). です/ます throughout; 、 and 。, no space after 。. baud rate, line speed: 通信速度 (not 回線速度). receive / send: 受信 / 送信 (受信したコマンド, not 受けた). close the line, hang up, cable pulled: 切断 (切断します, ポートが切断されました). another program holds the port: 他のプログラムが使用中です (one form only). an option wants a value: 〜を指定してください (never 指定します). try --help, run a command: 〜を実行してください (not 見てください). numbers in digits: 2 行, 2 つ, 1〜255 (not 二つ). duty: デューティ比. seed: 乱数シード. other users: 他のユーザー (not 他人). directory: ディレクトリ. lock file: ロックファイル. pseudo-terminal: 疑似端末. reading: 測定値. An error of one phrase after &quot;program: &quot; or &quot;device: &quot; has no closing 。; a reason in brackets follows after a space: &quot;開けません (シリアルポートではありません)&quot;.</extracomment>
        <translation>boardpanel</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>About boardpanel</source>
        <translation>boardpanel について</translation>
    </message>
    <message>
        <source>&lt;h3&gt;boardpanel %1&lt;/h3&gt;&lt;p&gt;Monitor and control panel for the board on a serial line.&lt;/p&gt;&lt;p&gt;Released under the MIT License.&lt;/p&gt;&lt;p&gt;The manual: &lt;tt&gt;man boardpanel&lt;/tt&gt;. The licence and the changes: &lt;tt&gt;/usr/share/doc/boardpanel&lt;/tt&gt;. Options: &lt;tt&gt;boardpanel --help&lt;/tt&gt;.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;boardpanel %1&lt;/h3&gt;&lt;p&gt;シリアル接続したボードのモニター兼操作パネルです。&lt;/p&gt;&lt;p&gt;MIT ライセンスで公開しています。&lt;/p&gt;&lt;p&gt;マニュアル: &lt;tt&gt;man boardpanel&lt;/tt&gt;。ライセンスと変更履歴: &lt;tt&gt;/usr/share/doc/boardpanel&lt;/tt&gt;。オプション: &lt;tt&gt;boardpanel --help&lt;/tt&gt;。&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Output bit %1</source>
        <translation>出力ビット%1</translation>
    </message>
    <message>
        <source>Input bit %1</source>
        <translation>入力ビット%1</translation>
    </message>
    <message>
        <source>Output port HEX</source>
        <translation>出力ポート HEX</translation>
    </message>
    <message>
        <source>Input port HEX</source>
        <translation>入力ポート HEX</translation>
    </message>
    <message>
        <source>A/D value AD%1</source>
        <translation>ＡＤ値 AD%1</translation>
    </message>
    <message>
        <source>Volts AD%1</source>
        <translation>電圧V AD%1</translation>
    </message>
    <message>
        <source>LCD line %1</source>
        <translation>LCD %1行目</translation>
    </message>
    <message>
        <source>I2C(RTC) date</source>
        <translation>I2C(RTC) 日付</translation>
    </message>
    <message>
        <source>I2C(RTC) time</source>
        <translation>I2C(RTC) 時刻</translation>
    </message>
    <message>
        <source>Note: a sample of the boxes you can type into</source>
        <translation>注、入力できる部分の見本</translation>
    </message>
    <message>
        <source>Clock SET</source>
        <translation>時計 SET</translation>
    </message>
    <message>
        <source>LCD show</source>
        <translation>LCD 表示</translation>
    </message>
</context>
<context>
    <name>BrokerUrl</name>
    <message>
        <source>The topic prefix &apos;%1&apos; holds &apos;%2&apos;, which MQTT keeps for subscriptions.</source>
        <translation>トピックの接頭辞「%1」に「%2」が含まれています。この文字は MQTT では購読用に予約されています。</translation>
    </message>
    <message>
        <source>The topic prefix &apos;%1&apos; holds a character that does not belong in a topic.</source>
        <translation>トピックの接頭辞「%1」に、トピックに使えない文字が含まれています。</translation>
    </message>
    <message>
        <source>Give the broker as mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...</source>
        <translation>ブローカーは mqtt://[USER@]HOST[:PORT]/PREFIX または mqtts://... の形で指定してください。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a broker URL. %2</source>
        <translation>「%1」はブローカーの URL ではありません。%2</translation>
    </message>
    <message>
        <source>Unknown scheme &apos;%1&apos;. %2</source>
        <translation>「%1」は不明なスキームです。%2</translation>
    </message>
    <message>
        <source>A password does not belong in the URL, where others can read it: put it in a file and give the file with --mqtt-password-file.</source>
        <translation>URL は他の人からも見えるため、パスワードを含めることはできません。パスワードはファイルに書き、そのファイルを --mqtt-password-file で指定してください。</translation>
    </message>
    <message>
        <source>The user name before &apos;@&apos; is empty.</source>
        <translation>「@」の前のユーザー名が空です。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a host name or address.</source>
        <translation>「%1」はホスト名でもアドレスでもありません。</translation>
    </message>
    <message>
        <source>The URL names no host. %1</source>
        <translation>URL にホストがありません。%1</translation>
    </message>
    <message>
        <source>The port &apos;%1&apos; is not a number from 1 to 65535.</source>
        <translation>ポート「%1」は 1〜65535 の数ではありません。</translation>
    </message>
</context>
<context>
    <name>ComLink</name>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 を作成できません: %2</translation>
    </message>
    <message>
        <source>%1 is not a private directory of this user: no COM link made</source>
        <translation>%1 はこのユーザー専用のディレクトリではないため、COM リンクを作りません</translation>
    </message>
    <message>
        <source>%1 exists and is not a link</source>
        <translation>%1 はリンクではないファイルです</translation>
    </message>
    <message>
        <source>%1 points at %2, not at this board&apos;s pty</source>
        <translation>%1 はこのボードの疑似端末ではなく %2 を指しています</translation>
    </message>
    <message>
        <source>%1: left alone. Choose another number with --com N, or make no link with --no-link.</source>
        <translation>%1。このリンクはそのままにします。--com N で別の番号を選ぶか、--no-link でリンクを作らずに実行してください。</translation>
    </message>
    <message>
        <source>cannot make %1: %2</source>
        <translation>%1 を作れません: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.</source>
        <translation>%1: %2
詳しくは &apos;%1 --help&apos; を実行してください。</translation>
    </message>
    <message>
        <source>Monitor and control panel for the board on a serial line.</source>
        <translation>シリアル接続したボードのモニター兼操作パネルです。</translation>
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
        <source>The port is given twice: &apos;%1&apos; and &apos;%2&apos;.</source>
        <translation>ポートが 2 つ指定されています (&apos;%1&apos; と &apos;%2&apos;)</translation>
    </message>
    <message>
        <source>Open the plot of the readings with the window.</source>
        <translation>起動時に測定値のグラフも開きます。</translation>
    </message>
    <message>
        <source>Record every reading into FILE (CSV) from the first one on. An existing file is appended to.</source>
        <translation>最初の測定値からすべてを FILE (CSV) に記録します。既存のファイルには追記します。</translation>
    </message>
    <message>
        <source>The window system plugin: xcb, wayland, offscreen, ...</source>
        <translation>ウィンドウシステムのプラグインです (xcb、wayland、offscreen など)。</translation>
    </message>
    <message>
        <source>Where to look for window system plugins.</source>
        <translation>ウィンドウシステムのプラグインを探すディレクトリです。</translation>
    </message>
    <message>
        <source>The desktop theme plugin.</source>
        <translation>デスクトップテーマのプラグインです。</translation>
    </message>
    <message>
        <source>An input plugin to load as well; may be given more than once.</source>
        <translation>追加で読み込む入力プラグインです。複数回指定できます。</translation>
    </message>
    <message>
        <source>The X display to use instead of $DISPLAY.</source>
        <translation>$DISPLAY の代わりに使う X ディスプレイです。</translation>
    </message>
    <message>
        <source>The same as -qwindowgeometry.</source>
        <translation>-qwindowgeometry と同じです。</translation>
    </message>
    <message>
        <source>The window&apos;s size and place, as in X11: 800x600+50+50.</source>
        <translation>ウィンドウの大きさと位置です (X11 の形式: 800x600+50+50)。</translation>
    </message>
    <message>
        <source>The icon of every window.</source>
        <translation>すべてのウィンドウのアイコンです。</translation>
    </message>
    <message>
        <source>The first window&apos;s title.</source>
        <translation>最初のウィンドウのタイトルです。</translation>
    </message>
    <message>
        <source>The widget style: Fusion, Windows, ...</source>
        <translation>ウィジェットのスタイルです (Fusion、Windows など)。</translation>
    </message>
    <message>
        <source>A style sheet to apply to the widgets.</source>
        <translation>ウィジェットに適用するスタイルシートです。</translation>
    </message>
    <message>
        <source>Restore the session the desktop saved.</source>
        <translation>デスクトップが保存したセッションを復元します。</translation>
    </message>
    <message>
        <source>Options of the QML debugger.</source>
        <translation>QML デバッガのオプションです。</translation>
    </message>
    <message>
        <source>Lay the widgets out right to left.</source>
        <translation>ウィジェットを右から左に配置します。</translation>
    </message>
    <message>
        <source>Print how many widgets were left at the end.</source>
        <translation>終了時に残っていたウィジェットの数を表示します。</translation>
    </message>
    <message>
        <source>Never grab the mouse or the keyboard.</source>
        <translation>マウスとキーボードを占有しません。</translation>
    </message>
    <message>
        <source>Grab the mouse and the keyboard even under a debugger.</source>
        <translation>デバッガの下でもマウスとキーボードを占有します。</translation>
    </message>
    <message>
        <source>Talk to the X server synchronously (for debugging).</source>
        <translation>X サーバと同期して通信します (デバッグ用)。</translation>
    </message>
    <message>
        <source>&apos;--%1&apos; is given twice: &apos;%2&apos; and &apos;%3&apos;.</source>
        <translation>&apos;--%1&apos; が 2 回指定されています (&apos;%2&apos; と &apos;%3&apos;)</translation>
    </message>
    <message>
        <source>The port is empty: give its name, such as COM1 or ttyUSB0.</source>
        <translation>ポートが空です。COM1 や ttyUSB0 のように名前を指定してください。</translation>
    </message>
    <message>
        <source>The file for --record is empty: give its name.</source>
        <translation>--record のファイル名が空です。名前を指定してください。</translation>
    </message>
    <message>
        <source>%1: cannot write to standard output: %2
</source>
        <translation>%1: 標準出力に書き込めません: %2
</translation>
    </message>
    <message>
        <source>Publish every reading to the MQTT broker at URL: mqtt://[USER@]HOST[:PORT]/PREFIX, or mqtts://... for TLS.</source>
        <translation>すべての測定値を URL の MQTT ブローカーに送信します。URL は mqtt://[USER@]HOST[:PORT]/PREFIX、TLS では mqtts://... です。</translation>
    </message>
    <message>
        <source>Log in to the broker with the password on the first line of FILE.</source>
        <translation>FILE の 1 行目のパスワードでブローカーにログインします。</translation>
    </message>
    <message>
        <source>Publish with MQTT QoS 0 (at most once, the default) or 1 (at least once).</source>
        <translation>MQTT の QoS 0 (最大 1 回、既定) または 1 (最低 1 回) で送信します。</translation>
    </message>
    <message>
        <source>--mqtt-password-file and --mqtt-qos need --mqtt URL.</source>
        <translation>--mqtt-password-file と --mqtt-qos には --mqtt URL が必要です。</translation>
    </message>
    <message>
        <source>--mqtt: %1</source>
        <translation>--mqtt: %1</translation>
    </message>
    <message>
        <source>--mqtt-qos must be 0 or 1, not &apos;%1&apos;.</source>
        <translation>--mqtt-qos には 0 か 1 を指定してください (「%1」は使えません)。</translation>
    </message>
    <message>
        <source>A password needs a user name: give it in the URL as mqtt://USER@HOST/...</source>
        <translation>パスワードにはユーザー名が必要です。URL に mqtt://USER@HOST/... の形で指定してください。</translation>
    </message>
    <message>
        <source>Put PORT into the port chooser instead of COM1: COM1 to COM10, a device name such as ttyUSB0, a path such as /dev/ttyUSB0, or a port shared over the network such as rfc2217://pi:7217 or socket://pi:4001.</source>
        <translation>ポート欄に COM1 の代わりに PORT を入れます。COM1〜COM10、ttyUSB0 のようなデバイス名、/dev/ttyUSB0 のようなパス、rfc2217://pi:7217 や socket://pi:4001 のようなネットワーク上のポートが使えます。</translation>
    </message>
    <message>
        <source>Write every command sent and reply received into FILE from the first command on. An existing file is appended to.</source>
        <translation>最初のコマンドから、送信したコマンドと受信した応答をすべて FILE に書きます。既存のファイルには追記します。</translation>
    </message>
    <message>
        <source>Open the traffic log with the window.</source>
        <translation>起動時に通信ログも開きます。</translation>
    </message>
    <message>
        <source>The file for --log is empty: give its name.</source>
        <translation>--log のファイル名が空です。名前を指定してください。</translation>
    </message>
</context>
<context>
    <name>Keyboard</name>
    <message>
        <source>Start polling the board</source>
        <translation>ボードのポーリングを開始します</translation>
    </message>
    <message>
        <source>Stop polling</source>
        <translation>ポーリングを停止します</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>baud rate</source>
        <translation>通信速度</translation>
    </message>
    <message>
        <source>data bits</source>
        <translation>データビット</translation>
    </message>
    <message>
        <source>parity</source>
        <translation>パリティ</translation>
    </message>
    <message>
        <source>stop bits</source>
        <translation>ストップビット</translation>
    </message>
    <message>
        <source>flow control</source>
        <translation>フロー制御</translation>
    </message>
    <message>
        <source>%1: connecting was stopped</source>
        <translation>%1: 接続を中止しました</translation>
    </message>
    <message>
        <source>%1: cannot connect while the window is closing</source>
        <translation>%1: ウィンドウを閉じている間は接続できません</translation>
    </message>
    <message>
        <source>%1: the server closed the connection at once: %2</source>
        <translation>%1: サーバーがすぐに接続を切断しました: %2</translation>
    </message>
    <message>
        <source>%1: the connection was lost (the server went away or the network is down)</source>
        <translation>%1: 接続が切断されました (サーバーが止まったか、ネットワークが切断されています)</translation>
    </message>
    <message>
        <source>%1: the host %2 is not known (check its name, or use its address)</source>
        <translation>%1: ホスト %2 が見つかりません (名前を確かめるか、アドレスを指定してください)</translation>
    </message>
    <message>
        <source>%1: nothing answers on port %2 of %3 (connection refused)</source>
        <translation>%1: %3 のポート %2 で待ち受けているものがありません (接続を拒否されました)</translation>
    </message>
    <message>
        <source>%1: the server closed the connection at once</source>
        <translation>%1: サーバーがすぐに接続を切断しました</translation>
    </message>
    <message>
        <source>%1: %2 cannot be reached (%3)</source>
        <translation>%1: %2 に到達できません (%3)</translation>
    </message>
    <message>
        <source>%1: cannot connect (%2)</source>
        <translation>%1: 接続できません (%2)</translation>
    </message>
    <message>
        <source>%1: no answer from %2 within %3 s</source>
        <translation>%1: %2 から %3 秒以内に応答がありません</translation>
    </message>
    <message>
        <source>%1: the server does not speak RFC 2217 (for a raw TCP port use socket://%2:%3)</source>
        <translation>%1: サーバーが RFC 2217 に対応していません (生の TCP ポートには socket://%2:%3 を指定してください)</translation>
    </message>
    <message>
        <source>%1: the server did not confirm the %2 within %3 s</source>
        <translation>%1: サーバーが %3 秒以内に%2の設定を確認しませんでした</translation>
    </message>
    <message>
        <source>%1: the server refused to set the serial line (RFC 2217); for a raw TCP port use socket://%2:%3</source>
        <translation>%1: サーバーがシリアル回線の設定 (RFC 2217) を拒否しました。生の TCP ポートには socket://%2:%3 を指定してください</translation>
    </message>
    <message>
        <source>%1: the server set the %2 to %3 instead of %4</source>
        <translation>%1: サーバーは%2を %4 ではなく %3 に設定しました</translation>
    </message>
</context>
<context>
    <name>PasswordFile</name>
    <message>
        <source>Cannot read the password file %1: %2</source>
        <translation>パスワードファイル %1 を読めません: %2</translation>
    </message>
    <message>
        <source>The password file %1 holds no password on its first line.</source>
        <translation>パスワードファイル %1 の 1 行目にパスワードがありません。</translation>
    </message>
</context>
<context>
    <name>PlotAndRecord</name>
    <message>
        <source>Plot</source>
        <translation>グラフ</translation>
    </message>
    <message>
        <source>Record to File...</source>
        <translation>ファイルに記録...</translation>
    </message>
    <message>
        <source>Record Readings</source>
        <translation>測定値の記録</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV ファイル (*.csv);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Record</source>
        <extracomment>The file dialog&apos;s accept button: record into the chosen file.</extracomment>
        <translation>記録</translation>
    </message>
    <message>
        <source>Recording to %1</source>
        <translation>%1 に記録中</translation>
    </message>
    <message>
        <source>Recording</source>
        <extracomment>The title of the message box that says a recording could not start or has stopped.</extracomment>
        <translation>記録</translation>
    </message>
    <message>
        <source>Publishing</source>
        <extracomment>The title of the message box that says publishing to the MQTT broker has a problem.</extracomment>
        <translation>ブローカーへの送信</translation>
    </message>
</context>
<context>
    <name>PlotWindow</name>
    <message>
        <source>Span:</source>
        <translation>表示幅:</translation>
    </message>
    <message>
        <source>10 s</source>
        <translation>10 秒</translation>
    </message>
    <message>
        <source>1 min</source>
        <translation>1 分</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Volts (V)</source>
        <translation>電圧 (V)</translation>
    </message>
    <message>
        <source>Frequency (kHz)</source>
        <translation>周波数 (kHz)</translation>
    </message>
    <message>
        <source>Duty (%)</source>
        <translation>デューティ比 (%)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>測定値</translation>
    </message>
    <message>
        <source>Readings - recording to %1</source>
        <translation>測定値 - %1 に記録中</translation>
    </message>
    <message>
        <source>A/D channels in volts</source>
        <translation>A/D チャンネルの電圧</translation>
    </message>
    <message>
        <source>Frequency and duty</source>
        <translation>周波数とデューティ</translation>
    </message>
</context>
<context>
    <name>PollingLoop</name>
    <message>
        <source>%1; %2</source>
        <extracomment>In the RX box: why the port did not open, then a note on how its name was read (a link directory that was ignored, and why). Two sentences in Japanese.</extracomment>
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
        <extracomment>After the device&apos;s name; %1 is &quot;PID 4242, minicom&quot; (the PID and program of the holder).</extracomment>
        <translation>他のプログラムが使用中です (%1)</translation>
    </message>
    <message>
        <source>the device path is too long for a lock file (%1)</source>
        <translation>デバイスのパスが長すぎてロックファイルを作れません (%1)</translation>
    </message>
    <message>
        <source>another program holds the port</source>
        <translation>他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>another program holds the port (cannot read %1)</source>
        <translation>他のプログラムが使用中です (%1 を読めません)</translation>
    </message>
    <message>
        <source>another program holds the port (no PID in %1)</source>
        <translation>他のプログラムが使用中です (%1 に PID がありません)</translation>
    </message>
    <message>
        <source>the stale lock file %1 cannot be removed</source>
        <translation>古いロックファイル %1 を削除できません</translation>
    </message>
    <message>
        <source>another program holds the port (%1 keeps changing)</source>
        <translation>他のプログラムが使用中です (%1 が変わり続けます)</translation>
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
        <translation>他のユーザーが書き込めます (chmod 700 で直ります)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0</source>
        <translation>「%1」はポートではありません: COM1〜COM10 か /dev/ttyUSB0 などのパスを指定してください</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no port: a device name may not contain &quot;..&quot;</source>
        <translation>「%1」はポートではありません: デバイス名に「..」は使えません</translation>
    </message>
    <message>
        <source>%1: not a serial port</source>
        <translation>%1: シリアルポートではありません</translation>
    </message>
    <message>
        <source>%1: no such port</source>
        <translation>%1: ポートがありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no port: %2</source>
        <translation>「%1」はポートではありません: %2</translation>
    </message>
    <message>
        <source>unknown kind of port &quot;%1://&quot; (use rfc2217:// or socket://)</source>
        <translation>「%1://」という種類のポートはありません (rfc2217:// か socket:// を指定してください)</translation>
    </message>
    <message>
        <source>the IPv6 address has no closing &quot;]&quot;</source>
        <translation>IPv6 アドレスを閉じる「]」がありません</translation>
    </message>
    <message>
        <source>a port number must follow the address, as in rfc2217://[::1]:7217</source>
        <translation>アドレスの後にポート番号が必要です (例: rfc2217://[::1]:7217)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv6 address</source>
        <translation>「%1」は IPv6 アドレスではありません</translation>
    </message>
    <message>
        <source>an IPv6 address goes in brackets, as in rfc2217://[::1]:7217</source>
        <translation>IPv6 アドレスは [ ] で囲んでください (例: rfc2217://[::1]:7217)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a host name or address</source>
        <translation>「%1」はホスト名でもアドレスでもありません</translation>
    </message>
    <message>
        <source>the host is missing (write it as %1://HOST:PORT)</source>
        <translation>ホストがありません (%1://ホスト:ポート の形で指定してください)</translation>
    </message>
    <message>
        <source>the port number is missing (write it as %1://HOST:PORT)</source>
        <translation>ポート番号がありません (%1://ホスト:ポート の形で指定してください)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port number</source>
        <translation>「%1」はポート番号ではありません</translation>
    </message>
    <message>
        <source>port %1 is out of range (1 to 65535)</source>
        <translation>ポート %1 は範囲外です (1〜65535)</translation>
    </message>
</context>
<context>
    <name>Pty</name>
    <message>
        <source>cannot open a pseudo-terminal: %1</source>
        <translation>疑似端末を開けません: %1</translation>
    </message>
    <message>
        <source>cannot prepare the pseudo-terminal: %1</source>
        <translation>疑似端末を準備できません: %1</translation>
    </message>
    <message>
        <source>cannot open the terminal side of the pseudo-terminal: %1</source>
        <translation>疑似端末の端末側を開けません: %1</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションの説明を表示します。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションも含めて説明を表示します。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示します。</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[オプション]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>引数:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; は不明なオプションです</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>不明なオプションがあります: %1</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後に値を指定してください</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; には値を指定できません</translation>
    </message>
</context>
<context>
    <name>ReadingRecorder</name>
    <message>
        <source>Cannot record into %1: %2</source>
        <translation>%1 に記録できません: %2</translation>
    </message>
    <message>
        <source>Recording into %1 stopped: %2</source>
        <translation>%1 への記録を止めました: %2</translation>
    </message>
    <message>
        <source>it is a pipe that no program reads</source>
        <translation>どのプログラムも読んでいないパイプです</translation>
    </message>
    <message>
        <source>the program reading the pipe does not keep up</source>
        <translation>パイプを読むプログラムが追いつきません</translation>
    </message>
    <message>
        <source>it is a serial port or a terminal, not a file</source>
        <translation>ファイルではなく、シリアルポートか端末です</translation>
    </message>
    <message>
        <source>it is a disk device, not a file</source>
        <translation>ファイルではなく、ディスクデバイスです</translation>
    </message>
    <message>
        <source>the program reading the pipe has ended</source>
        <translation>パイプを読むプログラムが終了しました</translation>
    </message>
    <message>
        <source>the file has reached the largest size allowed (%1)</source>
        <translation>ファイルが許される最大の大きさに達しました (%1)</translation>
    </message>
</context>
<context>
    <name>ReplyView</name>
    <message>
        <source>(%1 bytes of this reply were dropped: it is longer than %2 bytes) %3</source>
        <translation>(この応答は %2 バイトを超えたため、%1 バイトを捨てました) %3</translation>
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
        <translation>%1: 他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>%1: access denied, or another program holds the port</source>
        <translation>%1: アクセス権がないか、他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>%1: cannot be opened (%2)</source>
        <translation>%1: 開けません (%2)</translation>
    </message>
    <message>
        <source>%1: the port went away (cable unplugged or device closed)</source>
        <translation>%1: ポートが切断されました (ケーブルが抜けたか、デバイスが閉じられました)</translation>
    </message>
    <message>
        <source>%1: permission denied</source>
        <translation>%1: アクセス権がありません</translation>
    </message>
    <message>
        <source>%1: permission denied (the user needs to be in the %2 group)</source>
        <translation>%1: アクセス権がありません (ユーザーを %2 グループに追加してください)</translation>
    </message>
    <message>
        <source>%1: permission denied (only its owner, %2, may open it)</source>
        <translation>%1: アクセス権がありません (所有者の %2 しか開けません)</translation>
    </message>
    <message>
        <source>%1: this is the terminal of a running session (%2), not a board</source>
        <translation>%1: 実行中のセッションの端末 (%2) です。ボードではありません</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>cannot wait for the panel: %1</source>
        <translation>パネルからの受信を待てません: %1</translation>
    </message>
    <message numerus="yes">
        <source>the panel is not reading: %n bytes dropped</source>
        <translation>
            <numerusform>パネルが受信していません: %n バイトを捨てました</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SimOptions</name>
    <message>
        <source>Show this text.</source>
        <translation>この説明を表示します。</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>バージョンを表示します。</translation>
    </message>
    <message>
        <source>Name the link COMN instead of COM%1 (1-%2).</source>
        <translation>リンク名を COM%1 ではなく COMN にします (1〜%2)。</translation>
    </message>
    <message>
        <source>Make no COM link.</source>
        <translation>COM リンクを作りません。</translation>
    </message>
    <message>
        <source>Answer at once instead of at line speed.</source>
        <translation>通信速度を待たずにすぐ応答します。</translation>
    </message>
    <message>
        <source>Line speed to emulate (default %1, 8N1).</source>
        <translation>模擬する通信速度です (既定 %1、8N1)。</translation>
    </message>
    <message>
        <source>Read commands, never answer.</source>
        <translation>コマンドを読むだけで応答しません。</translation>
    </message>
    <message>
        <source>Pause between pieces (default %1 ms).</source>
        <translation>分けた応答の間隔です (既定 %1 ms)。</translation>
    </message>
    <message>
        <source>Extra bytes right after each reply&apos;s CR, in the same write (\r \n \t \\ \xHH are understood).</source>
        <translation>各応答の CR の直後に、同じ書き込みで足すバイトです (\r \n \t \\ \xHH が使えます)。</translation>
    </message>
    <message>
        <source>Answer *R with a line that does not begin &quot;:R&quot;.</source>
        <translation>*R に &quot;:R&quot; で始まらない行を返します。</translation>
    </message>
    <message>
        <source>Lower-case hex digits in the status reply.</source>
        <translation>ステータス応答の 16 進を小文字にします。</translation>
    </message>
    <message>
        <source>After the first command, send bytes without any CR, endlessly.</source>
        <translation>最初のコマンドの後、CR なしのバイトを送り続けます。</translation>
    </message>
    <message>
        <source>After answering N commands, close the line and exit; 0 hangs up when the first command arrives (with --silent, commands are counted instead of answers).</source>
        <translation>N 個のコマンドに応答したら切断して終了します。0 なら最初のコマンドが届いた時に切断します (--silent のときは応答ではなくコマンドを数えます)。</translation>
    </message>
    <message>
        <source>Hold the input port at this hex value.</source>
        <translation>入力ポートをこの 16 進値に固定します。</translation>
    </message>
    <message>
        <source>Seed of the A/D wander (default %1).</source>
        <translation>A/D 値のゆらぎの乱数シードです (既定 %1)。</translation>
    </message>
    <message>
        <source>%1 (try --help)</source>
        <translation>%1 (--help を実行してください)</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; (try --help)</source>
        <translation>余分な引数 &apos;%1&apos; があります (--help を実行してください)</translation>
    </message>
    <message>
        <source>%1 wants a whole number from %2 to %3, not &apos;%4&apos;</source>
        <translation>%1 には %2〜%3 の整数を指定してください (&apos;%4&apos; は使えません)</translation>
    </message>
    <message>
        <source>--trailing: bad escape in &apos;%1&apos;</source>
        <translation>--trailing: &apos;%1&apos; のエスケープが正しくありません</translation>
    </message>
    <message>
        <source>--input wants one or two hex digits, not &apos;%1&apos;</source>
        <translation>--input には 1〜2 桁の 16 進を指定してください (&apos;%1&apos; は使えません)</translation>
    </message>
    <message>
        <source>--seed wants a whole number, not &apos;%1&apos;</source>
        <translation>--seed には整数を指定してください (&apos;%1&apos; は使えません)</translation>
    </message>
    <message>
        <source>How a reply goes out at line speed: &quot;bytes&quot; writes each byte when it has crossed the line (the default), &quot;whole&quot; writes the whole reply at the end of its line time. --fast and --pieces override it.</source>
        <translation>通信速度での応答の送り方です。&quot;bytes&quot; は各バイトを回線を渡り終えた時に書きます (既定)。&quot;whole&quot; は応答全体を回線時間の終わりにまとめて書きます。--fast と --pieces が優先します。</translation>
    </message>
    <message>
        <source>Write each reply in N pieces (at line speed unless --fast).</source>
        <translation>各応答を N 回に分けて書きます (--fast がなければ通信速度で)。</translation>
    </message>
    <message>
        <source>How the input port and the A/D channels move: &quot;wander&quot; with time (the default), &quot;steady&quot; not at all, &quot;every-reply&quot; one step with every status reply.</source>
        <translation>入力ポートと A/D チャネルの動き方です。&quot;wander&quot; は時間とともに変化 (既定)、&quot;steady&quot; は変化なし、&quot;every-reply&quot; はステータス応答ごとに 1 段変化します。</translation>
    </message>
    <message>
        <source>%1 wants %2, not &apos;%3&apos;</source>
        <translation>%1 には %2 を指定してください (&apos;%3&apos; は使えません)</translation>
    </message>
    <message>
        <source> or </source>
        <extracomment>Between the words an option takes: &quot;bytes&quot; or &quot;whole&quot;.</extracomment>
        <translation> か </translation>
    </message>
    <message>
        <source>A simulated board on a pseudo-terminal. The first line on stdout is the device to open (e.g. /dev/pts/5); then every command received is shown as &quot;RX &lt;command&gt;&quot; and every change of the LCD as two &quot;LCD |....|&quot; lines.</source>
        <translation>疑似端末上の模擬ボードです。標準出力の 1 行目は開くデバイス (例: /dev/pts/5) です。その後、受信したコマンドを &quot;RX &lt;コマンド&gt;&quot; として、LCD の変化を 2 行の &quot;LCD |....|&quot; として表示します。</translation>
    </message>
    <message>
        <source>The link lives in $XDG_RUNTIME_DIR/boardpanel (or /tmp/boardpanel-&lt;uid&gt;) and is removed on exit. A COMN there that leads to anything else is left alone, and the board does not start: choose another N with --com, or make no link with --no-link.</source>
        <translation>リンクは $XDG_RUNTIME_DIR/boardpanel (なければ /tmp/boardpanel-&lt;uid&gt;) に作り、終了時に削除します。そこにある COMN が別の先を指していればそのままにして、ボードは起動しません。--com で別の N を選ぶか、--no-link でリンクを作らずに実行してください。</translation>
    </message>
</context>
<context>
    <name>StatusDisplay</name>
    <message>
        <source>on</source>
        <extracomment>A bit button&apos;s state, read out by a screen reader after the button&apos;s name (&quot;Output bit 3&quot;).</extracomment>
        <translation>オン</translation>
    </message>
    <message>
        <source>off</source>
        <extracomment>A bit button&apos;s state, read out by a screen reader after the button&apos;s name (&quot;Output bit 3&quot;).</extracomment>
        <translation>オフ</translation>
    </message>
</context>
<context>
    <name>StripChart</name>
    <message>
        <source>Time (s)</source>
        <translation>時間 (s)</translation>
    </message>
    <message>
        <source>No readings yet</source>
        <translation>まだ測定値がありません</translation>
    </message>
    <message>
        <source>no value</source>
        <translation>値なし</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>it is a directory</source>
        <translation>ディレクトリです</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>読み取り専用のディスクです</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>ディスクに空きがありません</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>入出力エラーです</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>デバイスがありません</translation>
    </message>
    <message>
        <source>not a serial port</source>
        <translation>シリアルポートではありません</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>アクセス権がありません</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>ファイルまたはディレクトリがありません</translation>
    </message>
    <message>
        <source>the device is busy</source>
        <translation>デバイスが使用中です</translation>
    </message>
    <message>
        <source>the connection was refused</source>
        <translation>接続を拒否されました</translation>
    </message>
    <message>
        <source>the connection timed out</source>
        <translation>接続がタイムアウトしました</translation>
    </message>
    <message>
        <source>the host cannot be reached</source>
        <translation>ホストに到達できません</translation>
    </message>
    <message>
        <source>the network cannot be reached</source>
        <translation>ネットワークに到達できません</translation>
    </message>
    <message>
        <source>the connection was reset</source>
        <translation>接続がリセットされました</translation>
    </message>
</context>
<context>
    <name>TrafficLogFile</name>
    <message>
        <source>it is a device, not a file</source>
        <translation>ファイルではなくデバイスです</translation>
    </message>
    <message>
        <source>it is a pipe that no program reads</source>
        <translation>どのプログラムも読んでいないパイプです</translation>
    </message>
    <message>
        <source>Cannot write the traffic log %1: %2</source>
        <translation>通信ログ %1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>The traffic log %1 stopped: %2</source>
        <translation>通信ログ %1 への書き込みを止めました: %2</translation>
    </message>
</context>
<context>
    <name>TrafficLogModel</name>
    <message>
        <source>Time (ms)</source>
        <translation>時刻 (ms)</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Bytes (hex)</source>
        <translation>バイト (16 進)</translation>
    </message>
</context>
<context>
    <name>TrafficLogWindow</name>
    <message>
        <source>Traffic Log</source>
        <translation>通信ログ</translation>
    </message>
    <message>
        <source>Lines sent and received</source>
        <translation>送信・受信した行</translation>
    </message>
    <message>
        <source>Status polls</source>
        <translation>ステータス要求</translation>
    </message>
    <message>
        <source>Show the status requests (*R) and their replies</source>
        <translation>ステータス要求 (*R) とその応答を表示します</translation>
    </message>
    <message>
        <source>Bytes in hex</source>
        <translation>16 進のバイト</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>保存...</translation>
    </message>
    <message numerus="yes">
        <source>%n older line(s) dropped</source>
        <translation>
            <numerusform>古い %n 行を捨てました</numerusform>
        </translation>
    </message>
    <message>
        <source>Save Traffic Log</source>
        <translation>通信ログの保存</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>テキストファイル (*.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Cannot save the traffic log into %1: %2</source>
        <translation>通信ログを %1 に保存できません: %2</translation>
    </message>
</context>
<context>
    <name>TrafficMonitor</name>
    <message>
        <source>Traffic Log</source>
        <translation>通信ログ</translation>
    </message>
</context>
<context>
    <name>publish::MqttPublisher</name>
    <message>
        <source>The MQTT library could not be started.</source>
        <translation>MQTT ライブラリを開始できません。</translation>
    </message>
    <message>
        <source>The broker&apos;s host %1 was not found: %2</source>
        <translation>ブローカーのホスト %1 が見つかりません: %2</translation>
    </message>
    <message>
        <source>the broker does not speak this version of MQTT</source>
        <translation>ブローカーがこの版の MQTT に対応していません</translation>
    </message>
    <message>
        <source>the broker rejected the client&apos;s name</source>
        <translation>ブローカーがクライアント名を拒否しました</translation>
    </message>
    <message>
        <source>the broker is not available</source>
        <translation>ブローカーが利用できません</translation>
    </message>
    <message>
        <source>wrong user name or password</source>
        <translation>ユーザー名またはパスワードが違います</translation>
    </message>
    <message>
        <source>not authorised (a wrong user name or password, or a user the broker does not let in)</source>
        <translation>許可されていません (ユーザー名またはパスワードが違うか、ブローカーがこのユーザーを受け付けません)</translation>
    </message>
    <message>
        <source>The broker refused the login: %1.</source>
        <translation>ブローカーがログインを拒否しました: %1。</translation>
    </message>
    <message>
        <source>The broker did not answer within %1 s.</source>
        <translation>ブローカーから %1 秒以内に応答がありません。</translation>
    </message>
    <message>
        <source>The secure connection failed: the broker&apos;s certificate is not trusted or not made out to %1, or the broker does not speak TLS on port %2.</source>
        <translation>暗号化接続に失敗しました。ブローカーの証明書が信頼されていないか %1 宛てではありません。または、ブローカーがポート %2 で TLS を使っていません。</translation>
    </message>
    <message>
        <source>The broker stopped answering.</source>
        <translation>ブローカーが応答しなくなりました。</translation>
    </message>
    <message>
        <source>The connection to the broker was lost.</source>
        <translation>ブローカーとの接続が切断されました。</translation>
    </message>
    <message>
        <source>Cannot connect to the broker: %1.</source>
        <translation>ブローカーに接続できません: %1。</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>接続済み</translation>
    </message>
    <message>
        <source>%1 Trying again in %2 s.</source>
        <translation>%1 %2 秒後に再接続します。</translation>
    </message>
    <message>
        <source>Broker %1: %2</source>
        <translation>ブローカー %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>(%n reading(s) not published)</source>
        <translation>
            <numerusform>(送信できなかった測定値 %n 件)</numerusform>
        </translation>
    </message>
</context>
</TS>
