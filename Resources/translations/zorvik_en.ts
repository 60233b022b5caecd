<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>zorvik::L10n</name>
    <message numerus="yes">
        <source>%d matches</source>
        <translation>
            <numerusform>%d match</numerusform>
            <numerusform>%d matches</numerusform>
        </translation>
    </message>
</context>
</TS>
