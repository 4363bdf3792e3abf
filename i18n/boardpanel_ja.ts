<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor and control panel for the board on a serial line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put PORT into the port chooser instead of COM1: COM1 to COM10, a device name such as ttyUSB0, or a path such as /dev/ttyUSB0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press Start once the window is up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same as --port PORT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port is given twice: &apos;%1&apos; and &apos;%2&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortList</name>
    <message>
        <source>serial number %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortLock</name>
    <message>
        <source>another program holds the port (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the device path is too long for a lock file (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program holds the port (its lock file %1 cannot be read)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program holds the port (its lock file %1 holds no PID)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lock file %1 of an ended process cannot be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program holds the port</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortName</name>
    <message>
        <source>the link directory %1 was ignored: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>others may write to it (chmod 700 mends it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no port: choose COM1 to COM10 or type a device path such as /dev/ttyUSB0</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
