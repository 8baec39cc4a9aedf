#pragma once

#include "engine/Generation.h"

// The local sample pictures shown before the user has generated anything.
class SampleGenerator final
{
public:
    // The sample of a prompt in a style: picture "<prefix>_<style file name>.png", or
    // "oilpainting_spiral.png" for a prompt without a sample.
    static Generation sampleGeneration(const QString &prompt, const Pattern &pattern);

    // The sample prompts in their order.
    static QStringList samplePrompts();
};
