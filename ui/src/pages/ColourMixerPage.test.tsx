import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import Page from "@/pages/ColourMixerPage";

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const shown = () => ["HEX", "RGB", "HSV"].map((l) => field(l).value);

describe("colour mixer page", () => {
  it("starts at cyan in all three forms", () => {
    render(<Page />);
    expect(shown()).toEqual(["#00ffff", "0, 255, 255", "180°, 100%, 100%"]);
  });

  it("typing converts at once; the focused field keeps its text until it loses the focus", async () => {
    const user = userEvent.setup();
    render(<Page />);
    await user.clear(field("RGB"));
    await user.type(field("RGB"), "255 0 0");
    expect(shown()).toEqual(["#ff0000", "255 0 0", "0°, 100%, 100%"]);
    await user.click(field("HSV"));
    expect(field("RGB").value).toBe("255, 0, 0");
    await user.clear(field("HSV"));
    await user.type(field("HSV"), "120,100,50,0.5");
    expect(shown()).toEqual(["#00800080", "0, 128, 0, 0.5", "120,100,50,0.5"]);
    fireEvent.blur(field("HSV"));
    expect(field("HSV").value).toBe("120°, 100%, 50%, 0.5");
  });

  it("moving the alpha slider to the middle adds the alpha forms", () => {
    render(<Page />);
    const alpha = screen.getByRole("slider", { name: "Alpha" });
    // Each arrow press moves the slider by a twentieth.
    for (let i = 0; i < 10; i++) fireEvent.keyDown(alpha, { keyCode: 37 });
    expect(shown()).toEqual(["#00ffff80", "0, 255, 255, 0.5", "180°, 100%, 100%, 0.5"]);
  });
});
