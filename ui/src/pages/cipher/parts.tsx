import { useId, type ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { type Choice, ChoiceSelect } from "@/components/ui/select";
import { Textarea } from "@/components/ui/textarea";
import type { Field } from "@/pages/cipher/records";

// Layout shared by the SM2 and SM4 tabs: fields on the left, option cards on the right.

const fieldBorder = "resize-none border-foreground/50";

export function CipherColumns(props: {
  text: Field;
  onText: (text: string) => void;
  first: { placeholder: string; value: Field; onChange: (text: string) => void };
  second: { placeholder: string; value: Field; onChange: (text: string) => void };
  output: Field;
  children: ReactNode;
}) {
  return (
    <div className="flex h-full gap-10">
      <div className="flex h-full w-8/12 flex-col">
        <Textarea
          className={`mb-5 min-h-0 flex-[5] ${fieldBorder}`}
          placeholder="请输入需要加密/解密的文本。"
          value={props.text ?? ""}
          onChange={(e) => props.onText(e.target.value)}
        />
        <Input
          className="mb-5 h-auto min-h-0 flex-1"
          placeholder={props.first.placeholder}
          value={props.first.value ?? ""}
          onChange={(e) => props.first.onChange(e.target.value)}
        />
        <Input
          className="mb-5 h-auto min-h-0 flex-1"
          placeholder={props.second.placeholder}
          value={props.second.value ?? ""}
          onChange={(e) => props.second.onChange(e.target.value)}
        />
        <Textarea className={`mb-5 min-h-0 flex-[5] ${fieldBorder}`} disabled value={props.output ?? ""} />
      </div>
      <div className="flex w-4/12 flex-col gap-5">{props.children}</div>
    </div>
  );
}

export function OptionRow<T extends string>(props: {
  label: string;
  value: T;
  choices: readonly Choice<T>[];
  onChange: (value: T) => void;
  last?: boolean;
}) {
  const id = useId();
  return (
    <div className={`flex items-center justify-between ${props.last ? "mb-5" : "mb-3"}`}>
      <Label htmlFor={id}>{props.label}</Label>
      <div className="w-1/2">
        <ChoiceSelect id={id} value={props.value} choices={props.choices} onChange={props.onChange} />
      </div>
    </div>
  );
}

export function OptionCard(props: { button: string; onPress: () => void; children: ReactNode }) {
  return (
    <Card className="p-5">
      {props.children}
      <Button className="w-full" onClick={props.onPress}>
        {props.button}
      </Button>
    </Card>
  );
}

export const fieldClass = fieldBorder;
