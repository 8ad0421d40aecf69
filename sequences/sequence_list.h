// Set-up and step script of every sequence, one file each.
#pragma once

// Declares two plain functions for each of the twelve sequences, a set-up and a step script. The
// table in sequences/sequences.cpp pairs them by number, so a new sequence needs its declarations
// here and a row there.
void setupSequence1();
void scriptSequence1();
void setupSequence2();
void scriptSequence2();
void setupSequence3();
void scriptSequence3();
void setupSequence4();
void scriptSequence4();
void setupSequence5();
void scriptSequence5();
void setupSequence6();
void scriptSequence6();
void setupSequence7();
void scriptSequence7();
void setupSequence8();
void scriptSequence8();
void setupSequence9();
void scriptSequence9();
void setupSequence10();
void scriptSequence10();
void setupSequence11();
void scriptSequence11();
void setupSequence12();
void scriptSequence12();
