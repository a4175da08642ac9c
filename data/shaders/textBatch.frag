#version 330 core

in vec2 texCoords;
flat in vec4 tint;

// A glyph page: coverage in alpha, white in colour.
uniform sampler2D tex0;

out vec4 fragColor;

void main() {
    // A shape drawn among the text: as in spriteBatch.frag.
    if (texCoords.y < -8192.0) {
        float coverage = clamp(texCoords.x, 0.0, 1.0);
        if (coverage == 0.0) {
            discard;
        }
        fragColor = vec4(tint.rgb, tint.a * coverage);
        return;
    }
    vec4 texel = texture(tex0, texCoords);
    // Only the glyph's own pixels: in blend modes that ignore alpha, the rest of its quad
    // would show as a box.
    if (texel.a == 0.0) {
        discard;
    }
    fragColor = texel * tint;
}
