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
    <message numerus="yes">
        <source>%d characters</source>
        <translation>
            <numerusform>%d character</numerusform>
            <numerusform>%d characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%d nodes</source>
        <translation>
            <numerusform>%d node</numerusform>
            <numerusform>%d nodes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%d apps</source>
        <translation>
            <numerusform>%d app</numerusform>
            <numerusform>%d apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>From the latest %d records</source>
        <translation>
            <numerusform>From the latest %d record</numerusform>
            <numerusform>From the latest %d records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%d clips</source>
        <translation>
            <numerusform>%d clip</numerusform>
            <numerusform>%d clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%d events</source>
        <translation>
            <numerusform>%d event</numerusform>
            <numerusform>%d events</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%d moments</source>
        <translation>
            <numerusform>%d moment</numerusform>
            <numerusform>%d moments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld source events</source>
        <translation>
            <numerusform>%lld source event</numerusform>
            <numerusform>%lld source events</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Around your day · %d apps</source>
        <translation>
            <numerusform>Around your day · %d app</numerusform>
            <numerusform>Around your day · %d apps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Counts reflect the latest %d events.</source>
        <translation>
            <numerusform>Counts reflect the latest %d event.</numerusform>
            <numerusform>Counts reflect the latest %d events.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Input activity · %d key presses</source>
        <translation>
            <numerusform>Input activity · %d key press</numerusform>
            <numerusform>Input activity · %d key presses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your activity timeline, %d summaries</source>
        <translation>
            <numerusform>Your activity timeline, %d summary</numerusform>
            <numerusform>Your activity timeline, %d summaries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Your activity timeline, %d events</source>
        <translation>
            <numerusform>Your activity timeline, %d event</numerusform>
            <numerusform>Your activity timeline, %d events</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Preparing a review from %lld saved records…</source>
        <translation>
            <numerusform>Preparing a review from %lld saved record…</numerusform>
            <numerusform>Preparing a review from %lld saved records…</numerusform>
        </translation>
    </message>
</context>
</TS>
