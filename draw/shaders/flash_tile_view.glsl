// A vertex shader: one square a tile of the tile pass's, drawn by one instance each of six
// vertices, over the viewport; only the tiles whose flag is `wanted`, the others left empty.
uniform sampler2D tiles;  // the tile pass's
uniform float wanted;
void main() {
    ivec2 size = textureSize(tiles, 0), at = ivec2(gl_InstanceID % size.x, gl_InstanceID / size.x);
    const ivec2 corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(0, 1), ivec2(1, 0), ivec2(1, 1));
    vec2 corner = vec2(at + corners[gl_VertexID]) / vec2(size);
    bool drawn = texelFetch(tiles, at, 0).r == wanted;
    gl_Position = drawn ? vec4(corner * 2.0 - 1.0, 0.0, 1.0) : vec4(-2.0, -2.0, 0.0, 1.0);
}
