// The mean of `span` texels, one group per fragment; or, with `most`, the largest.
uniform sampler2D flags;
uniform ivec2 span;
uniform bool most;
out vec4 share;
void main() {
    ivec2 from = ivec2(gl_FragCoord.xy) * span;
    vec4 sum = vec4(0.0), largest = vec4(0.0);
    for (int y = 0; y < span.y; ++y)
        for (int x = 0; x < span.x; ++x) {
            vec4 f = texelFetch(flags, from + ivec2(x, y), 0);
            sum += f;
            largest = max(largest, f);
        }
    share = most ? largest : sum / float(span.x * span.y);
}
