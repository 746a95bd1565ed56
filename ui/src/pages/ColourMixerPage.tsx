import { useState } from "react";
import { HsvaColorPicker } from "react-colorful";
import { ToolColumn } from "@/components/ToolColumn";
import { CYAN, type Hsva, hexText, hsvText, readHex, readHsv, readRgb, rgbText } from "@/pages/colour/colour";
import "@/pages/colour/colour.css";

interface FieldSpec {
  label: string;
  show: (colour: Hsva) => string;
  read: (text: string) => Hsva;
}

const HEX: FieldSpec = { label: "HEX", show: hexText, read: (text) => readHex(text) };
const RGB: FieldSpec = { label: "RGB", show: rgbText, read: readRgb };
const HSV: FieldSpec = { label: "HSV", show: hsvText, read: readHsv };

/** While focused the field keeps the typed text; on blur it shows the colour in its own form again. */
function ColourField(props: { spec: FieldSpec; colour: Hsva; onColour: (colour: Hsva) => void }) {
  const [draft, setDraft] = useState<string | null>(null);
  const id = `colour-${props.spec.label}`;
  return (
    <div className="flex-1">
      <input
        id={id}
        className="colour-field"
        value={draft ?? props.spec.show(props.colour)}
        onFocus={() => setDraft(props.spec.show(props.colour))}
        onChange={(e) => {
          setDraft(e.target.value);
          props.onColour(props.spec.read(e.target.value));
        }}
        onBlur={() => setDraft(null)}
      />
      <label htmlFor={id} className="colour-label">
        {props.spec.label}
      </label>
    </div>
  );
}

function ColourMixerPage() {
  const [colour, setColour] = useState<Hsva>(CYAN);
  return (
    <ToolColumn className="p-10">
      <div className="colour-panel mb-10 h-[91.666667%] overflow-auto p-5">
        <HsvaColorPicker color={colour} onChange={setColour} />
        <div className="mt-5 flex flex-col gap-3">
          <div className="flex">
            <ColourField spec={HEX} colour={colour} onColour={setColour} />
          </div>
          <div className="flex gap-3">
            <ColourField spec={RGB} colour={colour} onColour={setColour} />
            <ColourField spec={HSV} colour={colour} onColour={setColour} />
          </div>
        </div>
      </div>
    </ToolColumn>
  );
}

export default ColourMixerPage;
