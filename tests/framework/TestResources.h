#pragma once

#define IDS_TEST_PLAIN 201
#define IDS_TEST_JAPANESE 202
#define IDS_TEST_TWO_LINES 203
// 300 characters: "0123456789" thirty times.
#define IDS_TEST_LONG 204
// The name an application has before it sets one.
#define IDS_TEST_DEFAULT_NAME 205
// No string has this id.
#define IDS_TEST_MISSING 299
