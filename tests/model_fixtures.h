// model_fixtures.h -- shared helpers of the project model tests: message boxes captured with
// scripted answers, and little-endian byte builders for hand-made files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ui/msgbox.h"

struct CapturedBox {
    int kind;          // MessageBoxKind
    std::string text;  // the lines joined with '\n'
};

inline std::vector<CapturedBox> captured_boxes;  // every box shown since capture_boxes()
inline std::deque<int> box_answers;              // answers handed out in order
inline int box_default_answer = ANSWER_YES;      // answer once box_answers is empty

inline int capture_box(int kind, int n, const char* const* lines)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i)
            text += '\n';
        text += lines[i] ? lines[i] : "";
    }
    captured_boxes.push_back({kind, text});
    if (!box_answers.empty()) {
        int a = box_answers.front();
        box_answers.pop_front();
        return a;
    }
    return box_default_answer;
}

// Routes every message box to capture_box; `answers` are returned in order, then `otherwise`.
inline void capture_boxes(std::vector<int> answers = {}, int otherwise = ANSWER_YES)
{
    captured_boxes.clear();
    box_answers.assign(answers.begin(), answers.end());
    box_default_answer = otherwise;
    message_box_hook = capture_box;
}

// True when some captured box's text starts with `prefix`.
inline bool box_shown(const std::string& prefix)
{
    for (const CapturedBox& b : captured_boxes)
        if (b.text.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Little-endian byte builder.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(int v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
    Bytes& i16(int v) { u8(v & 0xff); return u8((v >> 8) & 0xff); }
    Bytes& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<int>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<int>((bits >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& text(const char* s, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
            u8(i < std::strlen(s) ? s[i] : 0);
        return *this;
    }
    Bytes& fill(size_t count, int v) { b.insert(b.end(), count, static_cast<uint8_t>(v)); return *this; }
    size_t size() const { return b.size(); }
};

inline void write_file(const char* name, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(name, "wb");
    if (!f)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> read_file(const char* name)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return out;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}
